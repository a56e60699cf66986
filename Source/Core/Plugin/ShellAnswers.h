// What the shell answers where it matters whether a plug-in is wrapped. Two units answer:
// ForwardingShell while a plug-in is wrapped (the plug-in hears the host's calls as sent and gives
// its own answers), UnwrappedShell while none is (JUCE's stock answers, from the processor). The
// shell's one opcode table (JuceVSTWrapper::dispatcher) hands each such call to the unit in charge;
// what does not depend on a plug-in (lifecycle, editor, chunk buffer, the shell's own identity
// answers) the shell answers itself.
#pragma once

#include "VstInterface.h"

// The host's arguments of one dispatcher call.
struct ShellOpCodeArgs
{
    juce::int32 index;
    juce::pointer_sized_int value;
    void* ptr;
    float opt;
};

// What the host set and where the shell stands, read by the shell and both units (on the host's
// threads, as the host calls).
struct ShellHostState
{
    double sampleRate = 44100.0;
    juce::int32 blockSize = 1024;
    bool isProcessing = false;
    bool hasShutdown = false;

    // The host resumed: the processor learns the rate and block size and prepares.
    void StartProcessing(juce::AudioProcessor& processor)
    {
        isProcessing = true;
        processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor.prepareToPlay(sampleRate, blockSize);
    }
};

class ShellAnswers
{
public:
    using Answer = juce::pointer_sized_int;
    using Args = ShellOpCodeArgs;

    virtual ~ShellAnswers() = default;

    // An opcode that only a plug-in answers: its answer, or `stock` with nothing wrapped.
    virtual Answer PluginsAnswer(juce::int32 opCode, Args, Answer stock) = 0;

    // Programs.
    virtual Answer SetProgram(Args) = 0;
    virtual Answer GetProgram() = 0;
    virtual Answer SetProgramName(Args) = 0;
    virtual Answer GetProgramName(Args) = 0;
    virtual Answer GetProgramNameIndexed(Args) = 0;

    // Parameters: the AEffect's callbacks and the dispatcher's parameter opcodes.
    virtual float GetParameter(juce::int32 index) = 0;
    virtual void SetParameter(juce::int32 index, float value) = 0;
    virtual Answer GetParameterLabel(Args) = 0;
    virtual Answer GetParameterText(Args) = 0;
    virtual Answer GetParameterName(Args) = 0;
    virtual Answer CanBeAutomated(Args) = 0;
    virtual Answer StringToParameter(Args) = 0;

    // State: whether the plug-in answers effGetChunk itself (else the shell gives the processor's
    // state from its chunk buffer), and effSetChunk once the shell has freed its buffer.
    virtual bool AnswersGetChunkItself() = 0;
    virtual Answer SetChunk(Args) = 0;

    // Audio: the host's blocks (`addsToOutputs`: its accumulating call), its resume and suspend.
    virtual void Process(float** inputs, float** outputs, juce::int32 numSamples, bool addsToOutputs) = 0;
    virtual void Process(double** inputs, double** outputs, juce::int32 numSamples) = 0;
    virtual void Resume() = 0;
    virtual void Suspend() = 0;
    virtual Answer ProcessEvents(Args) = 0;
    virtual Answer GetTailSize() = 0;
    virtual Answer SetProcessPrecision(Args) = 0;

    // Buses and pins.
    virtual Answer PinProperties(Args, bool isInput) = 0;
    virtual Answer SetSpeakerArrangement(Args) = 0;
    virtual Answer GetSpeakerArrangement(Args) = 0;

    // Names (`bufferSize` 32 for effGetEffectName, 64 for effGetProductString) and the vendor's
    // requests other than the editor's scale.
    virtual Answer GetEffectName(Args, int bufferSize) = 0;
    virtual Answer GetVendorString(Args) = 0;
    virtual Answer VendorSpecific(Args) = 0;
};
