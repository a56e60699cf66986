// The shell's answers while nothing is wrapped (the plug-in could not be loaded, or was refused at
// its opening): JUCE's stock VST 2.4 client wrapper answering from the processor. The processor has
// no audio of its own, so the host's inputs pass to its outputs; its parameters and programs are
// those it kept from the plug-in's last start (no parameter and one unnamed program when it never
// started), the parameters reached through JUCE's list of legacy parameters.
#pragma once

#include "ShellAnswers.h"

#include <memory>

class NelvoProcessor;

namespace juce
{
class LegacyAudioParametersWrapper;
}

class UnwrappedShell final : public ShellAnswers, public juce::AudioPlayHead
{
public:
    // `shown` is the AEffect the host knows, `hostCallback` the host's callback.
    UnwrappedShell(NelvoProcessor&, Vst2::AEffect& shown, Vst2::audioMasterCallback hostCallback,
                   ShellHostState&);
    ~UnwrappedShell() override;

    // Reads the processor's parameter list anew.
    void ReadParameters();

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

    bool AnswersGetChunkItself() override { return false; }
    Answer SetChunk(Args) override;

    void Process(float** inputs, float** outputs, juce::int32 numSamples, bool addsToOutputs) override;
    void Process(double** inputs, double** outputs, juce::int32 numSamples) override;
    void Resume() override;
    void Suspend() override;
    Answer ProcessEvents(Args) override;
    Answer GetTailSize() override;
    Answer SetProcessPrecision(Args) override;

    Answer PinProperties(Args, bool isInput) override;
    Answer SetSpeakerArrangement(Args) override;
    Answer GetSpeakerArrangement(Args) override;

    Answer GetEffectName(Args, int bufferSize) override;
    Answer GetVendorString(Args) override;
    Answer VendorSpecific(Args) override;

    // juce::AudioPlayHead: the host's time at the last block.
    juce::Optional<PositionInfo> getPosition() const override { return currentPosition; }

private:
    template <typename FloatType>
    void process(FloatType** inputs, FloatType** outputs, juce::int32 numSamples);
    void sendMidiToHost(int numSamples);
    void updateCallbackContextInfo();
    bool isProcessLevelOffline();
    void followHostProcessLevel();

    juce::AudioProcessorParameter* findParameter(juce::int32 index) const;
    void setValueAndNotifyIfChanged(juce::AudioProcessorParameter&, float newValue);
    Answer cockosGetParameterText(juce::pointer_sized_int index, void* dest, float value);

    NelvoProcessor& processor;
    Vst2::AEffect& shown;
    Vst2::audioMasterCallback hostCallback;
    ShellHostState& host;

    std::unique_ptr<juce::LegacyAudioParametersWrapper> parameters;
    juce::MidiBuffer midiEvents;
    juce::VSTMidiEventList outgoingEvents;
    juce::Optional<PositionInfo> currentPosition;
    bool firstProcessCallback = true;
    juce::HeapBlock<Vst2::VstSpeakerArrangement> cachedInArrangement, cachedOutArrangement;
};
