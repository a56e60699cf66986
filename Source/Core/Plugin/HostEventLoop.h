// While one of these exists anywhere in the .so, JUCE's own message thread is stopped and the
// thread that holds it (the host's GUI thread) dispatches JUCE's messages.
#pragma once

#include <memory>

class HostEventLoop
{
public:
    HostEventLoop();
    ~HostEventLoop();

    // Dispatches every message that is waiting; called from effEditIdle.
    void processPendingEvents();

    // True when no other HostEventLoop exists: JUCE's own message thread starts again once this
    // one goes.
    bool isLastOne() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
