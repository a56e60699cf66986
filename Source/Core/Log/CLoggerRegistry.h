#pragma once

#include "ILogger.h"
#include "SLogEntry.h"

// The loggers of this library file: the file logger under id 0 and each plug-in instance's
// in-memory log under its instance number. Every copy of the library has its own registry.
// All operations hold one non-re-entrant mutex for their whole run; Dispatch holds it while the
// loggers and their listeners run, so neither may log from inside their calls.
class CLoggerRegistry
{
public:
    // The logger becomes the one under its id, replacing any other.
    static void Register(Nelvo::ILogger& logger);
    // Removes the entry under the logger's id, whichever logger it holds.
    static void Unregister(const Nelvo::ILogger& logger);
    // Offers the entry to the file logger and to the logger of the entry's instance, each when the
    // level reaches the logger's minimum; the listeners of a logger that took it are told.
    // Returns whether either logger took the entry.
    static bool Dispatch(const SLogEntry& entry);
    // Add or remove a listener of a logger while no entry is being dispatched (under the
    // registry's mutex). Never call them from inside a logger or listener.
    static void AddListener(Nelvo::ILogger& logger, Nelvo::ILoggerListener* listener);
    static void RemoveListener(Nelvo::ILogger& logger, Nelvo::ILoggerListener* listener);
};
