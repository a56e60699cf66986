#pragma once

#include "ILogger.h"
#include "SLogEntry.h"

#include <string>
#include <vector>

// Registers itself as the logger of one instance number and keeps every entry it is given.
class LogCapture : public Nelvo::ILogger
{
public:
    explicit LogCapture(std::uint16_t instance);
    ~LogCapture() override;

    bool Log(const SLogEntry& entry) override;

    // The entries of a level, as texts.
    std::vector<std::string> TextsAt(std::uint8_t level) const;
    // Whether an entry of the level holds the text (whole text when exact).
    bool Has(std::uint8_t level, const std::string& text, bool exact = true) const;

    std::vector<SLogEntry> entries;
    // When not empty: the next entry whose text holds it throws std::bad_alloc (once), as a
    // failed allocation in the middle of the caller's work would.
    std::string throwOn;
};
