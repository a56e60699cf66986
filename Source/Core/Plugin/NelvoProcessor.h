// The plug-in's audio processor: sets up what an instance owns (and, as the first live instance of
// this .so, the shared file locations and log file), loads the wrapped plug-in (its entry with the
// shell's, its opening with the host's opening of the shell, through JUCE's VST hosting) and from
// then on passes every call through to it, with fixed defaults when nothing is wrapped. A loading failure is never thrown: it becomes the start-up error text of the file
// locations, and the instance runs on with nothing wrapped.
#pragma once

#include "VstInterface.h"

#include "WrappedEffectGate.h"

#include "SWrappedIdentity.h"
#include "SWrappedVSTInfo.h"

#include "CBuildInfo.h"
#include "CLogData.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "CSettings.h"
#include "SProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class NelvoProcessor : public juce::AudioProcessor
{
public:
    // host: the callback the shell's entry was given (null when there is none): the wrapped
    // plug-in's reports reach it from the plug-in's own entry on.
    explicit NelvoProcessor(Vst2::audioMasterCallback host = nullptr);
    ~NelvoProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // Never called: the shell hands every block to the wrapped plug-in itself (ShellProcessing).
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    bool canAddBus(bool) const override { return true; }
    bool canRemoveBus(bool) const override { return true; }
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    void reset() override;
    void setNonRealtime(bool isNonRealtime) noexcept override;
    void refreshParameterList() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation(const void* data, int sizeInBytes) override;

    void numChannelsChanged() override;
    void numBusesChanged() override;
    void processorLayoutsChanged() override;
    void setPlayHead(juce::AudioPlayHead*) override;
    CurveData getResponseCurve(CurveData::Type) const override;
    void updateTrackProperties(const TrackProperties&) override;
    bool isBusesLayoutSupported(const BusesLayout&) const override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    int getNumParameters() override;
    juce::String getParameterName(int index, int maximumStringLength) override;
    const juce::String getParameterName(int index) override;
    float getParameter(int index) override;
    juce::String getParameterText(int index, int maximumStringLength) override;
    const juce::String getParameterText(int index) override;
    void setParameter(int index, float newValue) override;
    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    //==============================================================================
    // For the shell.

    // Replaces this processor's buses by copies of the other's (names, default layouts,
    // enabled-by-default flags, current layouts).
    void copyBusesFrom(const juce::AudioProcessor& other);
    // The product record the shell publishes through the AEffect's user pointer.
    void* getProductRecord() const noexcept { return productInfo.get(); }
    std::int32_t getVersionCode() const noexcept;
    // While the wrapped plug-in is missing: what it showed the host at its last successful start
    // (null when that is not known). The processor then keeps what the host stores for it.
    const SWrappedIdentity* getPresentedIdentity() const noexcept
    {
        return presentedIdentity.has_value() ? &*presentedIdentity : nullptr;
    }
    // Tells the wrapped plug-in's listeners (an open generic editor) its current parameter values
    // and the host (through this processor's listeners) that programs and parameters changed:
    // after anything loaded values into the wrapped plug-in. Any thread but the audio thread.
    static void AnnounceLoad(juce::AudioPluginInstance& wrapped);
    // The host's program change and state restore reached the wrapped plug-in: the open editor
    // follows them. Any thread.
    void afterProgramChange(int program);
    void afterStateRestored();
    // The plug-in's reports go to the host as from `shellEffect` (see PluginReportRouter).
    void AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host);
    // The host opens the shell: the wrapped plug-in, whose entry ran in the shell's, opens now,
    // and the processor learns what it has (JUCE's instance, names, programs, settings). Once;
    // whether it opened now.
    bool OpenWrappedPlugin();
    // Closes the wrapped plug-in on the calling thread (WrappedEffectGate::Close) and unloads its
    // file: nothing here waits for the message thread, and no lock is held while the plug-in runs,
    // so the host answers what the plug-in asks while it closes as without the wrapper. Returns
    // once none of the plug-in's calls is still inside the wrapper. Nothing of it is left
    // (wrappedPlugin and wrappedEffect are null). Any thread but the audio thread; no editor may
    // be open.
    void CloseWrappedPlugin();
    // Whether an editor is open, which alone hears the wrapped plug-in's reports and the host's
    // values (see EditorRoute). Set on the message thread.
    void SetEditorOpen(bool open);
    bool IsEditorOpen() const noexcept { return editorRoute->IsOpen(); }
    // The host set a value of the wrapped plug-in: an open editor shows it. Any thread.
    void ShowHostValue(int index, float value) noexcept
    {
        editorRoute->GetState().ParameterChanged(index, value);
    }
    // The open editor, which hears the wrapped plug-in's changes and the host's program changes
    // and state restores. Message thread.
    void SetEditorTarget(EditorRoute::IEditor* editor) noexcept { editorRoute->SetEditor(editor); }
    // What JUCE's instance of the wrapped plug-in tells its listeners reaches the host as the
    // plug-in's own reports and the open editor (done when the processor loads it).
    void ListenToWrappedPlugin();
    // A host call reached the wrapped plug-in directly: JUCE's instance reads the counts it now has.
    void FollowWrappedCounts() noexcept
    {
        if (gate != nullptr)
            gate->FollowPlugin();
    }
    // Identity texts the shell shows when nothing is wrapped.
    juce::String getFallbackEffectName() const;
    juce::String getFallbackProductString() const;
    juce::String getFallbackVendor() const;

    //==============================================================================
    // Read by the editor and the control bar.
    std::uint16_t instanceId = 0;
    std::unique_ptr<Nelvo::CLogData> logData;
    std::int64_t shownLogEntries = 0;
    bool errorBlinkState = false;
    std::unique_ptr<juce::AudioPluginInstance> wrappedPlugin;
    Vst2::AEffect* wrappedEffect = nullptr;
    juce::PluginDescription wrappedDescription;
    SWrappedVSTInfo wrappedInfo;
    std::unique_ptr<CBuildInfo> buildInfo;
    std::unique_ptr<CSettings> settings;
    std::unique_ptr<CPresetFilter> presetFilter;
    COptions options;
    std::unique_ptr<SProductInfo> productInfo;
    mutable bool wrappedHasNoEditor = false;
    // Makes the plug-in's editor (the editor with the control bar); set by the plug-in's entry.
    // Without one, createEditor shows the wrapped plug-in's editor alone.
    using EditorFactory = juce::AudioProcessorEditor* (*)(NelvoProcessor&, bool wrappedHasNoEditor);
    static void SetEditorFactory(EditorFactory factory);

    // Stores the AEffect that JUCE's VST client extension gives.
    struct Visitor : public juce::ExtensionsVisitor
    {
        void visitVSTClient(const VSTClient& client) override
        {
            effect = reinterpret_cast<Vst2::AEffect*>(client.getAEffectPtr());
        }
        Vst2::AEffect* effect = nullptr;
    };

protected:
    bool canApplyBusCountChange(bool isInput, bool isAdding, BusProperties& outProperties) override;

private:
    // Hands what is changed on the wrapped plug-in through JUCE (the generic editor, the bar's
    // loads) to the host as the plug-in's own reports: automation, edit gestures, display
    // updates. Reports the plug-in made itself reach the host directly (PluginReportRouter); JUCE
    // repeats them here inside a ShellReportsSilenced scope, where they stop. Also keeps the processor's latency.
    struct ReportForwarder : public juce::AudioProcessorListener
    {
        explicit ReportForwarder(NelvoProcessor& o) : owner(o) {}
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
        NelvoProcessor& owner;
    };

    // What the host stores while the wrapped plug-in is missing, given back unchanged: the
    // chunks, and every program's parameter values and name, as the plug-in keeps them; and the
    // names the parameters had.
    struct KeptHostState
    {
        juce::CriticalSection lock;
        juce::MemoryBlock bank, program;
        juce::StringArray programNames; // under the lock
        juce::StringArray parameterNames; // set while the processor is made
        // Program after program (numKeptPrograms of them), numParameters values each.
        std::unique_ptr<std::atomic<float>[]> parameters;
        int numParameters = 0;
        int numKeptPrograms = 0;
        std::atomic<int> currentProgram{0};
    };

    void enterWrappedPlugin(Vst2::audioMasterCallback host);
    bool openWrappedPlugin();
    void rememberWrappedIdentity();
    void presentRecordedIdentity();
    std::atomic<float>* keptParameter(int index) const;
    void fillWrappedInfo();
    juce::AudioProcessorParameter* wrappedParameter(int index) const;

    std::unique_ptr<ReportForwarder> reportForwarder;
    // Outlives the gate, which notes the plug-in's reports there until the plug-in is unloaded.
    std::unique_ptr<EditorRoute> editorRoute;
    // Outlives wrappedPlugin: it unloads the plug-in's file.
    std::unique_ptr<WrappedEffectGate> gate;
    std::atomic<bool> wrappedProducesMidi{false};
    std::optional<BusProperties> pendingBus;
    std::optional<SWrappedIdentity> presentedIdentity;
    KeptHostState kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NelvoProcessor)
};
