// The plug-in shell: the object behind the AEffect that the host talks to. It behaves like JUCE's
// VST 2.4 client wrapper, except that it shows the host the wrapped plug-in instead of a plug-in
// of its own: the AEffect is the wrapped plug-in's, the host's calls reach the plug-in as sent and
// get its own answers (parameters too), names come from the plug-in, and MIDI abilities are asked
// of the processor at run time.
//
// Its one opcode table (dispatcher) answers what does not depend on a wrapped plug-in itself (the
// lifecycle, the editor, the chunk buffer, the shell's own identity answers) and hands every other
// call to one of two units: ForwardingShell while a plug-in is wrapped, UnwrappedShell while none
// is (ShellAnswers.h).
#pragma once

#include "ForwardingShell.h"
#include "InstanceLifecycle.h"
#include "ShellAnswers.h"
#include "UnwrappedShell.h"
#include "VstInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class NelvoProcessor;
class PluginMessageThread;

class JuceVSTWrapper : public juce::AudioProcessorListener, private juce::Timer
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

    using OpCodeArgs = ShellOpCodeArgs;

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

    // The unit that answers while a plug-in is wrapped, or the one while none is.
    ShellAnswers& answers() noexcept;

    void suspend();

    void timerCallback() override;

    // Opcode handlers of the shell's own.
    juce::pointer_sized_int handleOpen();
    // Opens the wrapped plug-in, once: the processor learns what it has, the host reads its counts.
    void openWrapped();
    juce::pointer_sized_int handleClose();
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
    juce::pointer_sized_int handleVendorSpecific(OpCodeArgs);
    juce::pointer_sized_int handleSetContentScaleFactor(float scale);

    void createEditorComp();
    void deleteEditor();
    void setHasEditorFlag(bool);

    // Stays first: JUCE's GUI support outlives everything below.
    InstanceLifecycle::JuceInitialiser libraryInitialiser;
    std::unique_ptr<PluginMessageThread> messageThread;

    Vst2::audioMasterCallback hostCallback;
    std::unique_ptr<NelvoProcessor> processor;
    ShellHostState host;
    Vst2::AEffect vstEffect;
    juce::CriticalSection stateInformationLock;
    juce::MemoryBlock chunkMemory;
    juce::uint32 chunkMemoryTime = 0;
    float editorScaleFactor = 1.0f;
    std::unique_ptr<EditorCompWrapper> editorComp;
    Vst2::ERect editorRect{};

    // Whether the host has sent effOpen: its later ones reach the plug-in, as without the wrapper.
    bool hostOpened = false;
    // Whether the editor the host shows is the plug-in's own, opened before the host opened it.
    bool pluginsEditorOpen = false;

    ForwardingShell forwarding{*processor, vstEffect, host};
    UnwrappedShell unwrapped{*processor, vstEffect, hostCallback, host};

    HostChangeUpdater hostChangeUpdater{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JuceVSTWrapper)
};
