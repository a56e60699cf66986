#include "PluginEntryPoint.h"

#include "HostEventLoop.h"
#include "InstanceLifecycle.h"
#include "JuceVSTWrapper.h"
#include "NelvoProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

Vst2::AEffect* pluginEntryPoint (Vst2::audioMasterCallback hostCallback)
{
    if (hostCallback == nullptr)
        return nullptr;

    // One instance at a time is created or deleted in this .so. The lock comes before the event
    // loop below, so that a second creating thread waits until JUCE's message thread runs again.
    const std::lock_guard<std::mutex> lifecycle (InstanceLifecycle::getLock());

    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    // While an instance is created, this thread is JUCE's message thread: the wrapped plug-in is
    // loaded synchronously on it.
    HostEventLoop hostEventLoop;

    try
    {
        if (hostCallback (nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0)
            return nullptr;

        auto processor = std::make_unique<NelvoProcessor>();
        auto* wrapper = new JuceVSTWrapper (hostCallback, std::move (processor));
        return wrapper->getAEffect();
    }
    catch (...)
    {
    }

    return nullptr;
}
