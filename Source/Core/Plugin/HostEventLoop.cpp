#include "HostEventLoop.h"

#include "SharedMessageThread.h"

#include <atomic>

namespace
{
// Shared by every HostEventLoop of the .so: the first stops JUCE's own message thread and makes
// its thread the message thread, the last starts JUCE's thread again.
struct HostDriven
{
    HostDriven()
    {
        thread->stop();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    ~HostDriven() { thread->start(); }

    juce::SharedResourcePointer<SharedMessageThread> thread;
};

// How many HostEventLoops exist: hosts create and delete editors on several threads at once, and
// JUCE's count of a shared resource is read only under its own lock.
std::atomic<int> liveLoops{0};
} // namespace

struct HostEventLoop::Impl
{
    juce::SharedResourcePointer<HostDriven> loop;
};

HostEventLoop::HostEventLoop() : impl(std::make_unique<Impl>())
{
    ++liveLoops;
}

HostEventLoop::~HostEventLoop()
{
    --liveLoops;
}

void HostEventLoop::processPendingEvents()
{
    SharedMessageThread::dispatchPending();
}

bool HostEventLoop::isLastOne() const
{
    return liveLoops.load() == 1;
}
