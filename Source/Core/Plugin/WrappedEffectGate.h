// Stands between JUCE's VST hosting and the wrapped plug-in, so that the plug-in receives only the
// host's calls and the host hears the plug-in's reports as the plug-in makes them.
//
// JUCE's instance is created on an AEffect of the gate's own, whose callbacks pass JUCE's calls on
// to the plug-in's AEffect; the plug-in is given a host callback of the gate's own.
// - While JUCE creates its instance, JUCE's settings (sample rate, block size, program, pin
//   connections, its second effOpen) stop at the gate, and JUCE's probe for indexed program names
//   is answered yes, so that JUCE never steps through the plug-in's programs. Its questions pass.
// - So does the same probe that JUCE makes after handing over a bank chunk.
// - JUCE's MIDI hand-over with no events (before every block) stops at the gate.
// - While the shell processes a block, the plug-in reads the host's own input channels: JUCE's
//   hosting hands it its output channels as input too, and some plug-ins sound different in place.
// - From JUCE's preparing to its releasing, JUCE sees the channel counts its buffers were made
//   for; a plug-in that has more channels meanwhile is not handed JUCE's buffers (see
//   PrepareChannels).
// - Inside a Muted scope nothing JUCE sends reaches the plug-in (its preparing and releasing: the
//   shell hands the host's own calls to the plug-in itself).
// - Once the shell is attached, the plug-in's calls to its host reach the host as made, from the
//   shell's AEffect, MIDI output too, from inside the process call as made. While an editor is
//   open, JUCE hears those its listeners show (automation, edit gestures, display updates) from
//   the message thread, passed on without a lock (EditorReportQueue), inside a Quiet scope, in
//   which the processor sends the host nothing of its own; while none is open, nobody listens.
//   Window sizes go to JUCE only (the shell's editor hands them on), on the message thread. The
//   plug-in processes the host's own buffers directly while its channels are those the host
//   hands (JuceVSTWrapper); JUCE's process call reaches it only to adapt other counts. A wish to be idled
//   goes to the host only, which then idles the plug-in as it would without us (JUCE would idle
//   it from its own thread too, beside the host's calls); one made while the plug-in opens, before
//   the host is attached, reaches the host at its own opening of the shell.
#pragma once

#include "EditorReportQueue.h"
#include "VstInterface.h"

#include <atomic>
#include <memory>

class WrappedEffectGate : private juce::Timer
{
public:
    ~WrappedEffectGate() override;

    // Loads the plug-in file and creates JUCE's instance on the gate, at this sample rate and
    // block size. Null on failure, with JUCE's message in `error`. The instance must be deleted
    // before the gate, which then unloads the file.
    static std::unique_ptr<juce::AudioPluginInstance> CreateInstance(const juce::File& file, double sampleRate,
                                                                     int blockSize,
                                                                     std::unique_ptr<WrappedEffectGate>& gate,
                                                                     juce::String& error);

    // The plug-in's own AEffect.
    Vst2::AEffect* GetPluginEffect() const noexcept { return plugin; }

    // Copies the counts the plug-in has now (channels, parameters, programs, delay, flags) into
    // the shell's AEffect, which keeps its own editor and replacing flags.
    static void CopyCounts(const Vst2::AEffect& plugin, Vst2::AEffect& shell) noexcept;
    // JUCE's instance reads the plug-in's counts from the gate's AEffect: after a host call that
    // reached the plug-in directly.
    void FollowPlugin() noexcept
    {
        if (plugin != nullptr)
            copyPluginFields();
    }

    // From now on the plug-in's calls reach `host` as from `shellEffect`; before and after, JUCE's
    // hosting answers them.
    void AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host);
    void DetachHost();
    // The host has opened the shell: it hears the wishes the plug-in made while it opened before
    // the host was attached.
    void HostOpened();

    // While an editor is open (message thread), JUCE's instance hears what the plug-in reported
    // and the values the host set, from the message thread; while none is, nobody listens.
    void SetEditorOpen(bool open);
    bool IsEditorOpen() const noexcept { return editorReports.IsOpen(); }
    // The host set a value: the open editor shows it. Any thread.
    void ShowHostValue(int index, float value) noexcept;

    // The host's input channels of the block the shell is processing (on the audio thread; cleared
    // after the block). JUCE's process call then reaches the plug-in with these as its inputs.
    void SetHostInputs(float** inputs) noexcept
    {
        hostInputs = inputs;
        hostInputsSet = true;
    }
    void SetHostInputs(double** inputs) noexcept
    {
        hostInputsDouble = inputs;
        hostInputsDoubleSet = true;
    }
    void ClearHostInputs() noexcept { hostInputsSet = hostInputsDoubleSet = false; }

    // Around JUCE's preparing and releasing (the shell's resume and suspend). From preparing on,
    // JUCE's instance sees the channel counts the plug-in had then, which its buffers were made
    // for, until it releases them: a plug-in that has more channels meanwhile (the host set another
    // arrangement, or the plug-in changed its own) is not handed JUCE's buffers, whose outputs
    // are silence instead, until the next resume.
    void PrepareChannels() noexcept;
    void ReleaseChannels() noexcept;

    // On this thread, JUCE's calls stop at the gate.
    struct Muted
    {
        Muted();
        ~Muted();
        JUCE_DECLARE_NON_COPYABLE(Muted)
    };

    // On this thread, what JUCE's instance tells its listeners is already known to the host.
    struct Quiet
    {
        Quiet();
        ~Quiet();
        JUCE_DECLARE_NON_COPYABLE(Quiet)
    };
    static bool IsQuiet() noexcept;

private:
    WrappedEffectGate() = default;

    static Vst2::AEffect* JuceMain(Vst2::audioMasterCallback juceCallback);
    static Vst2::VstIntPtr PluginCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                          Vst2::VstIntPtr value, void* ptr, float opt);
    static juce::pointer_sized_int GateDispatcher(Vst2::AEffect*, juce::int32 opcode, juce::int32 index,
                                                  juce::pointer_sized_int value, void* ptr, float opt);
    static void GateProcess(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 frames);
    static void GateProcessReplacing(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 frames);
    static void GateProcessDoubleReplacing(Vst2::AEffect*, double** inputs, double** outputs, juce::int32 frames);
    static void GateSetParameter(Vst2::AEffect*, juce::int32 index, float value);
    static float GateGetParameter(Vst2::AEffect*, juce::int32 index);

    juce::pointer_sized_int fromPlugin(juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value,
                                       void* ptr, float opt);
    juce::pointer_sized_int toJuce(juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value, void* ptr,
                                   float opt);
    bool stopsAtGate(juce::int32 opcode, juce::pointer_sized_int value, void* ptr, juce::pointer_sized_int& answer);
    void copyPluginFields() noexcept;
    // Whether the plug-in's channels fit in the buffers JUCE prepared (audio thread).
    bool fitsPreparedChannels() const noexcept
    {
        return plugin->numInputs <= gateEffect.numInputs && plugin->numOutputs <= gateEffect.numOutputs;
    }
    template <typename FloatType>
    void silencePreparedOutputs(FloatType** outputs, juce::int32 frames) const noexcept;
    void timerCallback() override;

    void* library = nullptr;
    Vst2::AEffect* (*pluginMain)(Vst2::audioMasterCallback) = nullptr;
    Vst2::AEffect* plugin = nullptr;
    Vst2::AEffect gateEffect{};
    Vst2::audioMasterCallback juceCallback = nullptr;
    juce::AudioPluginInstance* instance = nullptr;
    std::atomic<bool> creating{false};
    // While JUCE's buffers are prepared, the gate's channel counts stay those they were made for.
    std::atomic<bool> channelsPrepared{false};
    int opensDuringCreation = 0;
    std::atomic<Vst2::AEffect*> shellEffect{nullptr};
    std::atomic<Vst2::audioMasterCallback> hostCallback{nullptr};
    std::atomic<bool> idleWishedBeforeHost{false};
    EditorReportQueue editorReports;
    // The thread that opened the editor, JUCE's message thread while it is open.
    std::atomic<juce::Thread::ThreadID> editorThread{nullptr};
    // Audio thread only.
    float** hostInputs = nullptr;
    double** hostInputsDouble = nullptr;
    bool hostInputsSet = false, hostInputsDoubleSet = false;

    JUCE_DECLARE_NON_COPYABLE(WrappedEffectGate)
};
