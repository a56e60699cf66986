#pragma once

#include "SLogEntry.h"

namespace Nelvo
{
// Told of each entry that a logger took. Called on the logging thread while the logger registry
// is locked: an implementation must not log, and should return quickly.
class ILoggerListener
{
public:
    virtual void logEntryAdded(const SLogEntry& entry) = 0;
    virtual ~ILoggerListener() = default;
};
} // namespace Nelvo
