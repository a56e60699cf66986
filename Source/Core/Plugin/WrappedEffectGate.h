// Stands between JUCE's VST hosting and the wrapped plug-in, so that the plug-in receives only the
// host's calls and the host hears the plug-in's reports as the plug-in makes them.
//
// JUCE's instance is created on an AEffect of the gate's own, whose callbacks pass JUCE's calls on
// to the plug-in's AEffect; the plug-in is given a host callback of the gate's own. The two
// directions are pieces of their own: what JUCE's hosting may send the plug-in (JuceCallFilter)
// and where the plug-in's reports go (PluginReportRouter).
// - From JUCE's preparing to its releasing, JUCE sees the channel counts its buffers were made
//   for; a plug-in that has more channels meanwhile is not handed JUCE's buffers (see
//   PrepareChannels).
// - The plug-in processes the host's blocks itself (JuceVSTWrapper, WrappedBlockAdapter), never
//   through JUCE's process call.
#pragma once

#include "JuceCallFilter.h"
#include "PluginReportRouter.h"
#include "VstInterface.h"

#include <atomic>
#include <memory>

class WrappedEffectGate
{
public:
    ~WrappedEffectGate();

    // Loads the plug-in file and creates JUCE's instance on the gate, at this sample rate and
    // block size (JUCE's own: its settings stop at the gate). From the plug-in's entry on, its
    // reports reach `host`, which answers them (JUCE's hosting does when `host` is null). Null on
    // failure, with JUCE's message in `error`. The instance must be deleted before the gate, which
    // then unloads the file.
    static std::unique_ptr<juce::AudioPluginInstance>
    CreateInstance(const juce::File& file, double sampleRate, int blockSize, Vst2::audioMasterCallback host,
                   std::unique_ptr<WrappedEffectGate>& gate, juce::String& error);

    // The plug-in's own AEffect.
    Vst2::AEffect* GetPluginEffect() const noexcept { return plugin; }

    // JUCE's instance reads the plug-in's counts from the gate's AEffect: after a host call that
    // reached the plug-in directly.
    void FollowPlugin() noexcept
    {
        if (plugin != nullptr)
            copyPluginFields();
    }

    // From now on the plug-in's calls reach `host` as from `shellEffect` (before, as from no
    // AEffect); after DetachHost, JUCE's hosting answers them.
    void AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host)
    {
        reports.AttachHost(shellEffect, host);
    }
    void DetachHost() { reports.DetachHost(); }
    // The host has opened the shell: it hears the wishes the plug-in made while it opened before
    // the host was attached.
    void HostOpened() { reports.HostOpened(); }

    // While an editor is open, JUCE's instance hears what the plug-in reported from the message
    // thread, through the route to the editor; while none is, nobody listens. Before the host is
    // attached; the route outlives the gate's plug-in.
    void SetEditorRoute(EditorRoute& route) noexcept
    {
        reports.SetEditorReports(&route.GetState());
        route.SetJuceSide(&reports);
    }
    // Message thread.
    void SetEditorOpen(bool open) noexcept { reports.SetEditorOpen(open); }

    // Around JUCE's preparing and releasing (the shell's resume and suspend). From preparing on,
    // JUCE's instance sees the channel counts the plug-in had then, which its buffers were made
    // for, until it releases them: a plug-in that has more channels meanwhile (the host set another
    // arrangement, or the plug-in changed its own) is not handed JUCE's buffers, whose outputs
    // are silence instead, until the next resume.
    void PrepareChannels() noexcept;
    void ReleaseChannels() noexcept;

private:
    WrappedEffectGate() = default;

    static Vst2::AEffect* JuceMain(Vst2::audioMasterCallback juceCallback);
    static Vst2::VstIntPtr PluginCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                          Vst2::VstIntPtr value, void* ptr, float opt);
    static juce::pointer_sized_int GateDispatcher(Vst2::AEffect*, juce::int32 opcode, juce::int32 index,
                                                  juce::pointer_sized_int value, void* ptr, float opt);
    static void GateProcess(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 frames);
    static void GateProcessReplacing(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 frames);
    static void GateProcessDoubleReplacing(Vst2::AEffect*, double** inputs, double** outputs,
                                           juce::int32 frames);
    static void GateSetParameter(Vst2::AEffect*, juce::int32 index, float value);
    static float GateGetParameter(Vst2::AEffect*, juce::int32 index);

    juce::pointer_sized_int fromPlugin(juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value,
                                       void* ptr, float opt);
    void copyPluginFields() noexcept;
    // Whether the plug-in's channels fit in the buffers JUCE prepared (audio thread).
    bool fitsPreparedChannels() const noexcept
    {
        return plugin->numInputs <= gateEffect.numInputs && plugin->numOutputs <= gateEffect.numOutputs;
    }
    template <typename FloatType>
    void silencePreparedOutputs(FloatType** outputs, juce::int32 frames) const noexcept;

    void* library = nullptr;
    Vst2::AEffect* (*pluginMain)(Vst2::audioMasterCallback) = nullptr;
    Vst2::AEffect* plugin = nullptr;
    Vst2::AEffect gateEffect{};
    Vst2::audioMasterCallback juceCallback = nullptr;
    // While JUCE's buffers are prepared, the gate's channel counts stay those they were made for;
    // every preparing and releasing counts one change.
    std::atomic<bool> channelsPrepared{false};
    std::atomic<int> preparedInputs{0}, preparedOutputs{0};
    std::atomic<unsigned> preparedChanges{0};
    JuceCallFilter juceCalls;
    PluginReportRouter reports;

    JUCE_DECLARE_NON_COPYABLE(WrappedEffectGate)
};
