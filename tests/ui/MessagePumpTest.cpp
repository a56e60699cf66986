// The tests' waits: a deadline is time on the clock, whatever the handlers and the condition cost.
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

TEST(MessagePump, ASlowConditionDoesNotStretchTheDeadline)
{
    // Each look at the condition takes 20 ms, as a slow handler would: a deadline of 100 ms leaves
    // room for a handful of looks, not for one look per 5 ms counted.
    int looks = 0;
    const bool held = nelvo::test::runMessagesUntil(
        [&]
        {
            ++looks;
            juce::Thread::sleep(20);
            return false;
        },
        100);
    EXPECT_FALSE(held);
    EXPECT_LE(looks, 10) << "the deadline was stretched to " << looks * 20 << " ms";
}
