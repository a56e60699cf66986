/*
 * Holds a juce::SharedResourcePointer to SharedMessageThread, so the first instance creates that
 * thread and the last one to go destroys it.
 */
#include "PluginMessageThread.h"

#include "SharedMessageThread.h"

struct PluginMessageThread::Impl
{
    juce::SharedResourcePointer<SharedMessageThread> thread;
};

PluginMessageThread::PluginMessageThread() : impl(std::make_unique<Impl>()) {}
PluginMessageThread::~PluginMessageThread() = default;
