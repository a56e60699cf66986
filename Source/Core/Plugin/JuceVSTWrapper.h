// The plug-in shell: the object behind the AEffect that the host talks to. It behaves like JUCE's
// VST 2.4 client wrapper, except that it shows the host the wrapped plug-in instead of a plug-in
// of its own: the AEffect is the wrapped plug-in's, several requests are answered by the wrapped
// plug-in's own dispatcher, names come from the wrapped plug-in, parameter requests fall through
// to the wrapped parameters, and MIDI abilities are asked of the processor at run time.
#pragma once

#include "InstanceLifecycle.h"
#include "ShellProcessing.h"
#include "VstInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>

class NelvoProcessor;
class PluginMessageThread;

class JuceVSTWrapper : public juce::AudioProcessorListener, public juce::AudioPlayHead, private juce::Timer
{
public:
    JuceVSTWrapper(Vst2::audioMasterCallback hostCallback, std::unique_ptr<NelvoProcessor> processor);
    ~JuceVSTWrapper() override;

    Vst2::AEffect* getAEffect() noexcept { return &vstEffect; }
    NelvoProcessor* getProcessor() const noexcept { return processor.get(); }

    // AEffect callbacks.
    static juce::pointer_sized_int dispatcherCB(Vst2::AEffect*, juce::int32 opCode, juce::int32 index,
                                                juce::pointer_sized_int value, void* ptr, float opt);
    static void processReplacingCB(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 numSamples);
    // The old accumulating call: the wrapped plug-in's output is added to what the host's outputs
    // hold.
    static void processCB(Vst2::AEffect*, float** inputs, float** outputs, juce::int32 numSamples);
    static void processDoubleReplacingCB(Vst2::AEffect*, double** inputs, double** outputs,
                                         juce::int32 numSamples);
    static float getParameterCB(Vst2::AEffect*, juce::int32 index);
    static void setParameterCB(Vst2::AEffect*, juce::int32 index, float value);

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    // juce::AudioPlayHead
    juce::Optional<PositionInfo> getPosition() const override { return currentPosition; }

    struct OpCodeArgs
    {
        juce::int32 index;
        juce::pointer_sized_int value;
        void* ptr;
        float opt;
    };

    juce::pointer_sized_int dispatcher(juce::int32 opCode, OpCodeArgs args);

    class EditorCompWrapper;

private:
    // Sends the host's change notifications from the message thread.
    class HostChangeUpdater : private juce::AsyncUpdater
    {
    public:
        explicit HostChangeUpdater(JuceVSTWrapper& o) : owner(o) {}
        ~HostChangeUpdater() override { cancelPendingUpdate(); }
        void update(const ChangeDetails&);
        void cancel() { cancelPendingUpdate(); }

    private:
        void handleAsyncUpdate() override;

        static constexpr int updateDisplayBit = 1 << 0;

        JuceVSTWrapper& owner;
        std::atomic<int> callbackBits{0};
    };

    template <typename FloatType>
    void processInternal(FloatType** inputs, FloatType** outputs, juce::int32 numSamples,
                         bool addsToOutputs = false);
    void sendMidiToHost(int numSamples);
    void updateCallbackContextInfo();
    bool isProcessLevelOffline();
    void followHostProcessLevel();

    void resume();
    void suspend();

    juce::AudioProcessorParameter* findParameter(juce::int32 index) const;
    void setValueAndNotifyIfChanged(juce::AudioProcessorParameter&, float newValue);

    void timerCallback() override;
    void followWrappedDelay() noexcept;
    void followWrappedCounts() noexcept;

    // Opcode handlers.
    juce::pointer_sized_int forwardToWrapped(juce::int32 opCode, OpCodeArgs args,
                                             juce::pointer_sized_int fallback);
    juce::pointer_sized_int handleOpen();
    // Opens the wrapped plug-in, once: the processor learns what it has, the host reads its counts.
    void openWrapped();
    juce::pointer_sized_int handleClose();
    juce::pointer_sized_int handleSetProgram(OpCodeArgs);
    juce::pointer_sized_int handleGetProgram();
    juce::pointer_sized_int handleSetProgramName(OpCodeArgs);
    juce::pointer_sized_int handleGetProgramName(OpCodeArgs);
    juce::pointer_sized_int handleGetProgramNameIndexed(OpCodeArgs);
    juce::pointer_sized_int handleGetParameterLabel(OpCodeArgs);
    juce::pointer_sized_int handleGetParameterText(OpCodeArgs);
    juce::pointer_sized_int handleGetParameterName(OpCodeArgs);
    juce::pointer_sized_int handleCanBeAutomated(OpCodeArgs);
    juce::pointer_sized_int handleStringToParameter(OpCodeArgs);
    juce::pointer_sized_int handleMainsChanged(OpCodeArgs);
    static bool isEditorOpcode(juce::int32 opCode) noexcept;
    bool editorIsThePlugins() const noexcept;
    juce::pointer_sized_int handlePluginsEditor(juce::int32 opCode, OpCodeArgs);
    juce::pointer_sized_int handleGetEditorBounds(OpCodeArgs);
    juce::pointer_sized_int handleOpenEditor(OpCodeArgs);
    juce::pointer_sized_int handleCloseEditor();
    juce::pointer_sized_int handleEditIdle();
    juce::pointer_sized_int handleGetChunk(OpCodeArgs);
    juce::pointer_sized_int handleSetChunk(OpCodeArgs);
    juce::pointer_sized_int handleProcessEvents(OpCodeArgs);
    juce::pointer_sized_int handlePinProperties(OpCodeArgs, bool isInput);
    juce::pointer_sized_int handleSetSpeakerArrangement(OpCodeArgs);
    juce::pointer_sized_int handleGetSpeakerArrangement(OpCodeArgs);
    juce::pointer_sized_int handleSetBypass(OpCodeArgs);
    juce::pointer_sized_int handleGetEffectName(OpCodeArgs, int bufferSize);
    juce::pointer_sized_int handleGetVendorString(OpCodeArgs);
    juce::String askWrappedForText(juce::int32 opcode);
    juce::pointer_sized_int handleVendorSpecific(OpCodeArgs);
    juce::pointer_sized_int handleGetTailSize();
    juce::pointer_sized_int handleSetProcessPrecision(OpCodeArgs);
    juce::pointer_sized_int handleSetContentScaleFactor(float scale);
    juce::pointer_sized_int handleCockosGetParameterText(juce::pointer_sized_int index, void* dest,
                                                         float value);

    void createEditorComp();
    void deleteEditor();
    void setHasEditorFlag(bool);

    // Stays first: JUCE's GUI support outlives everything below.
    InstanceLifecycle::JuceInitialiser libraryInitialiser;
    std::unique_ptr<PluginMessageThread> messageThread;

    Vst2::audioMasterCallback hostCallback;
    std::unique_ptr<NelvoProcessor> processor;
    Vst2::AEffect* wrappedEffect = nullptr;
    double sampleRate = 44100.0;
    juce::int32 blockSize = 1024;
    Vst2::AEffect vstEffect;
    juce::CriticalSection stateInformationLock;
    juce::MemoryBlock chunkMemory;
    juce::uint32 chunkMemoryTime = 0;
    float editorScaleFactor = 1.0f;
    std::unique_ptr<EditorCompWrapper> editorComp;
    Vst2::ERect editorRect{};
    juce::MidiBuffer midiEvents;
    juce::VSTMidiEventList outgoingEvents;
    juce::Optional<PositionInfo> currentPosition;
    juce::LegacyAudioParametersWrapper juceParameters;

    bool isProcessing = false, hasShutdown = false;
    bool firstProcessCallback = true;
    // Whether the host has sent effOpen: its later ones reach the plug-in, as without the wrapper.
    bool hostOpened = false;
    // Whether the editor the host shows is the plug-in's own, opened before the host opened it.
    bool pluginsEditorOpen = false;

    ShellProcessing audio;

    juce::HeapBlock<Vst2::VstSpeakerArrangement> cachedInArrangement, cachedOutArrangement;
    HostChangeUpdater hostChangeUpdater{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JuceVSTWrapper)
};
