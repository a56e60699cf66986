#include "SharedMessageThread.h"

namespace juce
{
// JUCE's Linux run loop (juce_linux_Messaging.cpp): dispatches the next waiting message or file
// descriptor event; false when nothing was waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

SharedMessageThread::SharedMessageThread() : juce::Thread("JUCE Plugin Message Thread")
{
    start();
}

SharedMessageThread::~SharedMessageThread()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
    stop();
}

void SharedMessageThread::start()
{
    startThread(Priority::high);
    // Callers may post to the message thread as soon as this returns.
    started.wait(10000);
}

void SharedMessageThread::stop()
{
    signalThreadShouldExit();
    stopThread(-1);
}

void SharedMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    while (!threadShouldExit())
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

void SharedMessageThread::dispatchPending()
{
    // Written only when it changes: JUCE reads which thread is the message thread without its lock
    // (MessageManagerLock, on the threads that close instances).
    auto* messageManager = juce::MessageManager::getInstance();
    if (!messageManager->isThisTheMessageThread())
        messageManager->setCurrentThreadAsMessageThread();

    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}
