#include "ILogger.h"

#include "ListenerList.h"

namespace Nelvo
{
ILogger::ILogger(std::uint16_t id_, std::uint8_t minLevel_) : id(id_), minLevel(minLevel_) {}

ILogger::~ILogger() = default;

void ILogger::AddListener(ILoggerListener* listener)
{
    const juce::ScopedLock lock(listenersLock);
    listeners.addIfNotAlreadyThere(listener);
}

void ILogger::RemoveListener(ILoggerListener* listener)
{
    const juce::ScopedLock lock(listenersLock);
    listeners.removeFirstMatchingValue(listener);
}

void ILogger::NotifyListeners(const SLogEntry& entry)
{
    // The lock is re-entrant, so a listener may add or remove listeners from inside its call; the
    // walk follows the one rule for listener lists.
    const juce::ScopedLock lock(listenersLock);
    CallListenersLastToFirst(listeners,
                             [&entry](ILoggerListener& listener) { listener.logEntryAdded(entry); });
}
} // namespace Nelvo
