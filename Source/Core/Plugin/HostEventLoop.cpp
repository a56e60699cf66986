#include "HostEventLoop.h"

#include "SharedMessageThread.h"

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
} // namespace

struct HostEventLoop::Impl
{
    juce::SharedResourcePointer<HostDriven> loop;
};

HostEventLoop::HostEventLoop() : impl(std::make_unique<Impl>()) {}
HostEventLoop::~HostEventLoop() = default;

void HostEventLoop::processPendingEvents()
{
    SharedMessageThread::dispatchPending();
}

bool HostEventLoop::isLastOne() const
{
    return impl->loop.getReferenceCount() == 1;
}
