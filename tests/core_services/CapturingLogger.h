#pragma once

#include "ILogger.h"

#include <vector>

// Registers itself as the logger of one instance number and keeps every entry it is given.
class CapturingLogger : public Nelvo::ILogger
{
public:
    explicit CapturingLogger(std::uint16_t instance);
    ~CapturingLogger() override;

    bool Log(const SLogEntry& entry) override;

    std::vector<SLogEntry> entries;
};
