#pragma once

#include "ILogger.h"

#include <string>
#include <vector>

// Registers itself as the logger of one instance number and keeps every entry it is given.
class CapturingLogger : public Nelvo::ILogger
{
public:
    explicit CapturingLogger(std::uint16_t instance);
    ~CapturingLogger() override;

    bool Log(const SLogEntry& entry) override;

    // What was logged: a line "<level name>: <text>" for each entry.
    std::string Lines() const;

    std::vector<SLogEntry> entries;
};
