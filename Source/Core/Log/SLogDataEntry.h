#pragma once

#include "SLogEntry.h"

#include <cstdint>

// The numbered copy of a log entry that an instance's in-memory log keeps.
struct SLogDataEntry : SLogEntry
{
    SLogDataEntry(const SLogEntry& entry, std::int64_t number) : SLogEntry(entry), Number(number) {}

    std::int64_t Number; // 1 for the first record of the log, then one more for each record added
};
