#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace juce
{
// JUCE's own step of the Linux message loop (juce_linux_Messaging.cpp), the one that its
// dispatch loops and the host-driven plug-in loop call.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace nelvo::test
{
double monotonicMilliseconds()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void runMessagesFor(int milliseconds)
{
    // Creating the message manager also creates the run loop that the step below needs.
    auto* messageManager = juce::MessageManager::getInstance();
    jassert(messageManager->isThisTheMessageThread());
    juce::ignoreUnused(messageManager);

    const auto end = monotonicMilliseconds() + milliseconds;
    do
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    } while (monotonicMilliseconds() < end);
}

bool runPostedMessages(int timeoutMilliseconds)
{
    for (int round = 0; round < 4; ++round)
    {
        // The marker may outlive a wait that timed out.
        auto handled = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([handled] { *handled = true; });
        if (!runMessagesUntil([&] { return handled->load(); }, timeoutMilliseconds))
            return false;
    }
    return true;
}
} // namespace nelvo::test
