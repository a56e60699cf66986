// Stands between JUCE's VST hosting and the wrapped plug-in, so that the plug-in receives only the
// host's calls and the host hears the plug-in's reports as the plug-in makes them.
//
// The plug-in lives as it would in the host alone: its entry runs in the shell's entry (Enter),
// its opening in the host's opening of the shell (Open, which creates JUCE's instance: JUCE's
// effOpen is the one the plug-in hears). JUCE's instance is created on an AEffect of the gate's
// own, whose callbacks pass JUCE's calls on to the plug-in's AEffect. The two directions are
// pieces of their own: what JUCE's hosting may send the plug-in (JuceCallFilter) and where the
// plug-in's reports go (PluginReportRouter).
//
// The plug-in is given a host callback of its gate's own (PluginCallback): every call it makes,
// with any AEffect or none, on any thread, finds its gate without reading anything of the
// plug-in's; after its effClose its calls reach nothing. The plug-in processes the host's blocks
// itself (JuceVSTWrapper), never through JUCE's process call.
//
// Hosts create and delete instances on several threads at once. JUCE's VST hosting keeps a list
// of its loaded modules, with no lock, which creating JUCE's instance adds to and deleting it
// takes from: both happen under the instance lifecycle lock (InstanceLifecycle.h), and neither
// holds it while the plug-in runs or anything waits for the message thread.
#pragma once

#include "JuceCallFilter.h"
#include "PluginCallback.h"
#include "PluginReportRouter.h"
#include "VstInterface.h"

#include <atomic>
#include <memory>
#include <string>

class WrappedEffectGate
{
public:
    ~WrappedEffectGate();

    // Loads the plug-in file; nothing of the plug-in runs yet. From its entry on, its reports
    // reach `host`, which answers them (JUCE's hosting does when `host` is null). Null on failure,
    // with the reason in `error`.
    static std::unique_ptr<WrappedEffectGate> Load(const juce::File& file, Vst2::audioMasterCallback host,
                                                   juce::String& error);

    // Calls the plug-in's entry, once; whether it gave an AEffect.
    bool Enter();

    // Opens the plug-in: creates JUCE's instance on the gate (after the entry, when it has not run
    // yet), at this sample rate and block size, which stop at the gate. Null on failure. The
    // instance is deleted with Close, before the gate.
    std::unique_ptr<juce::AudioPluginInstance> Open(double sampleRate, int blockSize);

    // Closes the plug-in (effClose, on the calling thread) and deletes JUCE's instance of it (null
    // afterwards). Returns once none of the plug-in's calls is still inside the wrapper; later
    // calls reach nothing. Nothing here waits for the message thread.
    void Close(std::unique_ptr<juce::AudioPluginInstance>& instance);

    // The plug-in's own AEffect (null before its entry and after its closing).
    Vst2::AEffect* GetPluginEffect() const noexcept { return plugin.load(std::memory_order_acquire); }

    // JUCE's instance reads the plug-in's counts from the gate's AEffect: after a host call that
    // reached the plug-in directly.
    void FollowPlugin() noexcept
    {
        if (auto* p = GetPluginEffect())
            copyPluginFields(*p);
    }

    // From now on the plug-in's calls with its own AEffect reach `host` as from `shellEffect`, until
    // the plug-in is unloaded.
    void AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host)
    {
        reports.AttachHost(shellEffect, host);
    }

    // While an editor is open, JUCE's instance hears what the plug-in reported from the message
    // thread, through the route to the editor; while none is, nobody listens. The route outlives
    // the gate's plug-in.
    void SetEditorRoute(EditorRoute& route) noexcept
    {
        reports.SetEditorRoute(&route);
        route.SetJuceSide(&reports);
    }

private:
    WrappedEffectGate() = default;

    static Vst2::VstIntPtr FromPlugin(void* gate, Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                      Vst2::VstIntPtr value, void* ptr, float opt);
    static Vst2::AEffect* JuceMain(Vst2::audioMasterCallback juceCallback);
    static juce::pointer_sized_int GateDispatcher(Vst2::AEffect*, juce::int32 opcode, juce::int32 index,
                                                  juce::pointer_sized_int value, void* ptr, float opt);
    static void GateSetParameter(Vst2::AEffect*, juce::int32 index, float value);
    static float GateGetParameter(Vst2::AEffect*, juce::int32 index);

    juce::pointer_sized_int fromPlugin(Vst2::AEffect* effect, juce::int32 opcode,
                                                         juce::int32 index, juce::pointer_sized_int value,
                                                         void* ptr, float opt);
    // What JUCE's instance reads of the AEffect; any thread, nothing waits.
    void copyPluginFields(const Vst2::AEffect& from) noexcept;
    // The plug-in's effClose, once; then its calls reach nothing. The plug-in's answer.
    juce::pointer_sized_int closePlugin();

    void* library = nullptr;
    Vst2::AEffect* (*pluginMain)(Vst2::audioMasterCallback) = nullptr;
    // Outlives the gate (see PluginCallback::Retire).
    PluginCallback* callback = nullptr;
    bool entered = false;
    std::atomic<Vst2::AEffect*> plugin{nullptr};
    Vst2::AEffect gateEffect{};
    Vst2::audioMasterCallback juceCallback = nullptr;
    JuceCallFilter juceCalls;
    PluginReportRouter reports;

    JUCE_DECLARE_NON_COPYABLE(WrappedEffectGate)
};
