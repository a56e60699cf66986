// For the whole run of a test program, its main thread is JUCE's message thread, with one message
// manager made before the first test and deleted after the last: no test makes or deletes it, so
// what one test leaves in JUCE's shared objects (the timer thread, posted messages) is delivered
// by the next test that runs the message loop, in any order.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace nelvo::test
{
namespace
{
class MainThreadIsMessageThread : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }
    // As JUCE's own shutdown: what lives until shutdown (the timer thread a test's timer started,
    // JUCE's other singletons) goes before the message manager.
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new MainThreadIsMessageThread);
} // namespace
} // namespace nelvo::test
