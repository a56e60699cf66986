#include "PluginEntryPoint.h"

#include "InstanceLifecycle.h"
#include "JuceVSTWrapper.h"
#include "NelvoProcessor.h"
#include "PluginMessageThread.h"

Vst2::AEffect* pluginEntryPoint(Vst2::audioMasterCallback hostCallback)
{
    if (hostCallback == nullptr)
        return nullptr;

    const InstanceLifecycle::JuceInitialiser libraryInitialiser;

    // The creating thread does not become JUCE's message thread: the wrapped plug-in is loaded on
    // whichever thread is the message thread now (JUCE's own while no editor is open, else the
    // host's GUI thread inside effEditIdle), synchronously when that is this thread. Holding a
    // share of JUCE's own message thread makes sure that one runs while no editor is open.
    const PluginMessageThread messageThread;

    try
    {
        if (hostCallback(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0)
            return nullptr;

        auto processor = std::make_unique<NelvoProcessor>(hostCallback);
        auto* wrapper = new JuceVSTWrapper(hostCallback, std::move(processor));
        return wrapper->getAEffect();
    }
    catch (...)
    {
    }

    return nullptr;
}
