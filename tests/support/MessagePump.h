// Runs JUCE's message loop for a while on the calling thread (which must be the message thread).
// The build forbids JUCE's modal loops (a plug-in must never spin a loop of its own on the host's
// GUI thread), so MessageManager::runDispatchLoopUntil does not exist; tests use this instead.
#pragma once

namespace nelvo::test
{
// Dispatches pending messages, timers and X events for the given time (at least one pass).
void runMessagesFor(int milliseconds);

// Dispatches until the condition holds or the time is up; returns the condition's last value.
template <typename Condition>
bool runMessagesUntil(Condition condition, int timeoutMilliseconds)
{
    for (int waited = 0; !condition(); waited += 5)
    {
        if (waited >= timeoutMilliseconds)
            return false;
        runMessagesFor(5);
    }
    return true;
}
} // namespace nelvo::test
