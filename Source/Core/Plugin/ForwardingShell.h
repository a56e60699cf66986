// The shell's answers while a plug-in is wrapped: the plug-in hears the host's calls as the host
// sent them, on the host's thread, and the host gets the plug-in's own answers. The shell adds only
// what it shows itself: the name's "Vo", the open editor's view of a value the host set, the
// control bar's view of programs and state, and the plug-in's delay and channel counts copied into
// the AEffect the host reads. Parameter calls with an index the plug-in does not have never reach
// it (they read 0 and write nothing).
#pragma once

#include "ShellAnswers.h"
#include "ShellProcessing.h"

class NelvoProcessor;

class ForwardingShell final : public ShellAnswers
{
public:
    // `shown` is the AEffect the host knows.
    ForwardingShell(NelvoProcessor&, Vst2::AEffect& shown, ShellHostState&);

    // The wrapped plug-in's AEffect, or null when nothing is wrapped (any more).
    void SetPlugin(Vst2::AEffect* plugin) noexcept { this->plugin = plugin; }
    bool IsWrapping() const noexcept { return plugin != nullptr; }

    // The plug-in's call with the host's arguments and its answer (0 with nothing wrapped).
    Answer Forward(juce::int32 opCode, Args);

    // Room for blocks the host's buffers cannot carry as they are, for the channels and block size
    // the host set. Not while processing.
    void PrepareBuffers();
    // The plug-in may change its delay in any of its calls without telling anybody: the host reads
    // the plug-in's own value whenever it looks.
    void FollowDelay() noexcept;
    // A host call changed the plug-in's channels (or it reports new counts): the host reads them
    // from the shell as from the plug-in, and the buffers follow at the next resume.
    void FollowCounts() noexcept;

    Answer PluginsAnswer(juce::int32 opCode, Args, Answer stock) override;

    Answer SetProgram(Args) override;
    Answer GetProgram() override;
    Answer SetProgramName(Args) override;
    Answer GetProgramName(Args) override;
    Answer GetProgramNameIndexed(Args) override;

    float GetParameter(juce::int32 index) override;
    void SetParameter(juce::int32 index, float value) override;
    Answer GetParameterLabel(Args) override;
    Answer GetParameterText(Args) override;
    Answer GetParameterName(Args) override;
    Answer CanBeAutomated(Args) override;
    Answer StringToParameter(Args) override;

    bool AnswersGetChunkItself() override;
    Answer SetChunk(Args) override;

    void Process(float** inputs, float** outputs, juce::int32 numSamples, bool addsToOutputs) override;
    void Process(double** inputs, double** outputs, juce::int32 numSamples) override;
    void Resume() override;
    void Suspend() override {}
    Answer ProcessEvents(Args) override;
    Answer GetTailSize() override;
    Answer SetProcessPrecision(Args) override;

    Answer PinProperties(Args, bool isInput) override;
    Answer SetSpeakerArrangement(Args) override;
    Answer GetSpeakerArrangement(Args) override;

    Answer GetEffectName(Args, int bufferSize) override;
    Answer GetVendorString(Args) override;
    Answer VendorSpecific(Args) override;

private:
    // The plug-in's answer to a parameter opcode, for an index it has; else 0.
    Answer forwardForParameter(juce::int32 opCode, Args);
    static bool hasParameter(const Vst2::AEffect* plugin, juce::int32 index) noexcept;
    juce::String askForText(juce::int32 opCode);

    NelvoProcessor& processor;
    Vst2::AEffect& shown;
    ShellHostState& host;
    Vst2::AEffect* plugin = nullptr;
    ShellProcessing audio;
};
