// JUCE's message thread for every shell of this .so while no editor is open (HostEventLoop stops
// it while one is): the loop of juce_LinuxMessageThread.h, except that it does not connect to the
// X server when it starts. JUCE opens the display with the first window (an editor), on the
// thread that is the message thread then; an instance that never shows one never loads Xlib.
#pragma once

#include <juce_events/juce_events.h>

class SharedMessageThread : public juce::Thread
{
public:
    // Starts the thread and returns once it is JUCE's message thread.
    SharedMessageThread();
    ~SharedMessageThread() override;

    void start();
    void stop();

    // Dispatches every message and event that is waiting, on the calling thread.
    static void dispatchPending();

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE(SharedMessageThread)
};
