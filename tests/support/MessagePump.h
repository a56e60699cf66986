// Runs JUCE's message loop for a while on the calling thread (which must be the message thread).
// The build forbids JUCE's modal loops (a plug-in must never spin a loop of its own on the host's
// GUI thread), so MessageManager::runDispatchLoopUntil does not exist; tests use this instead.
//
// A test never waits a fixed time for something to happen: it dispatches until what it is about to
// read is there (runMessagesUntil, readWhen), or until the messages already posted have been
// handled (runPostedMessages), with a deadline that only a fault (or a hung process) reaches.
#pragma once

namespace nelvo::test
{
// The deadline for anything that should follow promptly (a message, a timer, a paint reaching the
// screen): generous, so that a loaded machine or a sanitized build is not taken for a fault.
constexpr int kWaitMilliseconds = 5000;
// The deadline for an opening of the presets file, which runs on a thread of its own: its key
// derivations take seconds in a sanitizer's build, and a loaded machine stretches them several
// times over.
constexpr int kOpeningMilliseconds = 60000;

// Dispatches pending messages, timers and X events for the given time (at least one pass).
void runMessagesFor(int milliseconds);

// Milliseconds on a clock that only moves forwards.
double monotonicMilliseconds();

// Dispatches until the condition holds or the time is up (read on the clock, so that slow
// handlers and a slow condition do not stretch it); returns the condition's last value.
template <typename Condition>
bool runMessagesUntil(Condition condition, int timeoutMilliseconds = kWaitMilliseconds)
{
    const double end = monotonicMilliseconds() + timeoutMilliseconds;
    while (!condition())
    {
        if (monotonicMilliseconds() >= end)
            return false;
        runMessagesFor(5);
    }
    return true;
}

// Reads a value (a screen pixel, a window's state) until accept takes it or the time is up,
// dispatching messages in between; returns the last value read, for the test to check and show.
template <typename Read, typename Accept>
auto readWhen(Read read, Accept accept, int timeoutMilliseconds = kWaitMilliseconds)
{
    auto value = read();
    runMessagesUntil(
        [&]
        {
            value = read();
            return accept(value);
        },
        timeoutMilliseconds);
    return value;
}

// Dispatches until every message posted before the call, and those that they post in turn (a few
// rounds deep), have been handled: a marker posted after them has run, round by round. False when
// that did not happen in time. What those messages did (or did not do) can be checked afterwards;
// timers are not messages and need a condition to wait for.
bool runPostedMessages(int timeoutMilliseconds = kWaitMilliseconds);
} // namespace nelvo::test
