#include "ILogger.h"

#include <algorithm>
#include <vector>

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
    const juce::ScopedLock lock(listenersLock);
    if (listeners.isEmpty())
        return;

    // The array may change under each call (same thread only, thanks to the lock), so every step
    // looks again for the last listener not yet called instead of trusting an index.
    std::vector<ILoggerListener*> called;
    called.reserve(static_cast<size_t>(listeners.size()));
    for (;;)
    {
        ILoggerListener* next = nullptr;
        for (int i = listeners.size(); --i >= 0;)
        {
            auto* candidate = listeners.getUnchecked(i);
            if (std::find(called.begin(), called.end(), candidate) == called.end())
            {
                next = candidate;
                break;
            }
        }
        if (next == nullptr)
            return;
        called.push_back(next);
        next->logEntryAdded(entry);
    }
}
} // namespace Nelvo
