#pragma once

#include "ILoggerListener.h"
#include "SLogEntry.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace Nelvo
{
// A logger: takes entries at or above its minimum level and tells its listeners of each one taken.
// Id 0 is the file logger of the library; any other id is the number of the plug-in instance
// that owns the logger.
class ILogger
{
public:
    ILogger(std::uint16_t id, std::uint8_t minLevel);
    ILogger(const ILogger&) = delete;
    ILogger& operator=(const ILogger&) = delete;

    // Returns whether the logger took the entry.
    virtual bool Log(const SLogEntry& entry) = 0;
    // Does not unregister the logger.
    virtual ~ILogger();

    std::uint16_t GetId() const { return id; }
    std::uint8_t GetMinLevel() const { return minLevel.load(); }
    void SetMinLevel(std::uint8_t level) { minLevel.store(level); }

    // Listeners are not owned. Adding a listener that is already present does nothing; removing
    // takes out the first matching pointer. Both are safe from any thread, also from inside a
    // listener's own call (a listener may remove itself or another one); once RemoveListener has
    // returned on another thread, the removed listener is not called any more.
    void AddListener(ILoggerListener* listener);
    void RemoveListener(ILoggerListener* listener);

    // Calls logEntryAdded of every listener, from the last added to the first
    // (CallListenersLastToFirst: a listener removed during the walk is not called, none is called
    // twice, one added during the walk is told from the next entry on).
    void NotifyListeners(const SLogEntry& entry);

private:
    const std::uint16_t id;
    std::atomic<std::uint8_t> minLevel;
    juce::CriticalSection listenersLock; // re-entrant: listeners may remove themselves
    juce::Array<ILoggerListener*> listeners;
};
} // namespace Nelvo
