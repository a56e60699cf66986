#include "JuceVSTWrapper.h"

#include "EffectIdentity.h"
#include "HostGuiCall.h"
#include "JuceVSTWrapperEditorComp.h"
#include "NelvoProcessor.h"
#include "PluginMessageThread.h"
#include "WrappedEffectGate.h"

#include <cstddef>
#include <cstring>
#include <utility>

using namespace juce;

namespace
{
// Whether the shell's timer may free the chunk buffer: not while an editor is being deleted.
bool editorDeletionInProgress = false;

// The version the shell reports for itself (major 1, minor 0, bugfix 0 in JUCE's hex form).
constexpr int shellVendorVersion = 0x10000;
} // namespace

//==============================================================================
JuceVSTWrapper::JuceVSTWrapper(Vst2::audioMasterCallback cb, std::unique_ptr<NelvoProcessor> proc)
    : messageThread(std::make_unique<PluginMessageThread>()),
      hostCallback(cb),
      processor(std::move(proc))
{
    forwarding.SetPlugin(processor->wrappedEffect);
    auto* wrappedEffect = processor->wrappedEffect;

    // The wrapped plug-in's buses come with its opening (openWrapped).
    processor->enableAllBuses();

    std::memset(&vstEffect, 0, sizeof(vstEffect));

    if (wrappedEffect != nullptr)
    {
        // Plug-ins built with VST 2.3 headers end their AEffect before processDoubleReplacing,
        // which is ours in any case: copy what lies before it.
        std::memcpy(&vstEffect, wrappedEffect, offsetof(Vst2::AEffect, processDoubleReplacing));
    }
    else if (const auto* identity = processor->getPresentedIdentity())
    {
        // The wrapped plug-in is missing: the host sees it as at its last start, so that a project
        // saved meanwhile still names it and keeps its state.
        vstEffect.magic = Vst2::kEffectMagic;
        EffectIdentity::Show(*identity, vstEffect);
    }
    else
    {
        vstEffect.magic = Vst2::kEffectMagic;
        vstEffect.uniqueID = (Vst2::VstInt32)ByteOrder::bigEndianInt("NlVk");
        vstEffect.version = processor->getVersionCode();
        Logger::outputDebugString("JuceVSTWrapper::JuceVSTWrapper: no wrapped audio plugin instance! (bad!)");
    }

    vstEffect.dispatcher = (Vst2::AEffectDispatcherProc)dispatcherCB;
    vstEffect.setParameter = (Vst2::AEffectSetParameterProc)setParameterCB;
    vstEffect.getParameter = (Vst2::AEffectGetParameterProc)getParameterCB;
    vstEffect.processReplacing = (Vst2::AEffectProcessProc)processReplacingCB;
    vstEffect.processDoubleReplacing = (Vst2::AEffectProcessDoubleProc)processDoubleReplacingCB;
    // Hosts that only know the old accumulating call get it when the wrapped plug-in cannot
    // replace: the plug-in adds to the host's outputs, as without the wrapper.
    vstEffect.process =
        (vstEffect.flags & Vst2::effFlagsCanReplacing) == 0 ? (Vst2::AEffectProcessProc)processCB : nullptr;
    vstEffect.object = this;
    vstEffect.user = processor->getProductRecord();
    vstEffect.flags |= Vst2::effFlagsHasEditor;

    processor->setRateAndBufferSizeDetails(0, 0);
    processor->setPlayHead(&unwrapped);
    processor->addListener(this);

    unwrapped.ReadParameters();

    // Blocks reach the plug-in from the first one on, resumed or not, as without the wrapper.
    forwarding.PrepareBuffers();

    // From here on the wrapped plug-in's reports reach the host as from this AEffect.
    processor->AttachHost(&vstEffect, hostCallback);
}

JuceVSTWrapper::~JuceVSTWrapper()
{
    {
        const MessageManagerLock mmLock;

        // The plug-in's calls reach the host until it is closed and unloaded below, as without
        // the wrapper: this AEffect lives until then.
        stopTimer();
        deleteEditor();

        host.hasShutdown = true;

        // The wrapped plug-in may still report changes from its own threads while the processor
        // is deleted: stop listening before the pointer goes.
        processor->removeListener(this);

        hostChangeUpdater.cancel();
    }

    // The plug-in closes and its file is unloaded on the host's thread with no lock held: what it
    // asks while it closes, the host answers under whatever lock of its own it takes, while its
    // GUI thread (the message thread while an editor is open) may hold that lock in effEditIdle.
    forwarding.SetPlugin(nullptr);
    processor->CloseWrappedPlugin();

    {
        const MessageManagerLock mmLock;
        processor = nullptr;
    }

    // Stop JUCE's message thread (when this is the last shell) before the GUI initialiser goes.
    messageThread = nullptr;
}

//==============================================================================
juce::pointer_sized_int JuceVSTWrapper::dispatcherCB(Vst2::AEffect* effect, int32 opCode, int32 index,
                                                     pointer_sized_int value, void* ptr, float opt)
{
    auto* wrapper = static_cast<JuceVSTWrapper*>(effect->object);
    const OpCodeArgs args{index, value, ptr, opt};

    if (opCode == Vst2::effClose)
    {
        // No lock here: deleting waits for the message thread (see InstanceLifecycle.h).
        wrapper->dispatcher(opCode, args);
        delete wrapper;
        return 1;
    }

    const auto answer = wrapper->dispatcher(opCode, args);
    wrapper->forwarding.FollowDelay();
    return answer;
}

ShellAnswers& JuceVSTWrapper::answers() noexcept
{
    if (forwarding.IsWrapping())
        return forwarding;

    return unwrapped;
}

// The opcode table: the shell's own answers, and the calls whose answer depends on whether a
// plug-in is wrapped, handed to the unit in charge (answers()). "pluginsAnswer" opcodes are the
// plug-in's alone: its answer, or the stock one given here with nothing wrapped.
juce::pointer_sized_int JuceVSTWrapper::dispatcher(int32 opCode, OpCodeArgs args)
{
    if (host.hasShutdown)
        return 0;

    if (isEditorOpcode(opCode) && editorIsThePlugins())
        return handlePluginsEditor(opCode, args);

    const auto pluginsAnswer = [&](OpCodeArgs asked, pointer_sized_int stock)
    { return answers().PluginsAnswer(opCode, asked, stock); };
    constexpr OpCodeArgs none{0, 0, nullptr, 0.0f};

    switch (opCode)
    {
        case Vst2::effOpen: return handleOpen();
        case Vst2::effClose: return handleClose();
        case Vst2::effSetProgram: return answers().SetProgram(args);
        case Vst2::effGetProgram: return answers().GetProgram();
        case Vst2::effSetProgramName: return answers().SetProgramName(args);
        case Vst2::effGetProgramName: return answers().GetProgramName(args);
        case Vst2::effGetParamLabel: return answers().GetParameterLabel(args);
        case Vst2::effGetParamDisplay: return answers().GetParameterText(args);
        case Vst2::effGetParamName: return answers().GetParameterName(args);
        case Vst2::effSetSampleRate: host.sampleRate = args.opt; return pluginsAnswer(args, 0);
        case Vst2::effSetBlockSize: host.blockSize = (int32)args.value; return pluginsAnswer(args, 0);
        case Vst2::effMainsChanged: return handleMainsChanged(args);
        case Vst2::effEditGetRect: return handleGetEditorBounds(args);
        case Vst2::effEditOpen: return handleOpenEditor(args);
        case Vst2::effEditClose: return handleCloseEditor();
        case Vst2::effEditIdle: return handleEditIdle();
        case Vst2::effIdentify: return (pointer_sized_int)ByteOrder::bigEndianInt("NvEf");
        case Vst2::effGetChunk: return handleGetChunk(args);
        case Vst2::effSetChunk: return handleSetChunk(args);
        case Vst2::effProcessEvents: return answers().ProcessEvents(args);
        case Vst2::effCanBeAutomated: return answers().CanBeAutomated(args);
        case Vst2::effString2Parameter: return answers().StringToParameter(args);
        case Vst2::effGetProgramNameIndexed: return answers().GetProgramNameIndexed(args);
        case Vst2::effGetInputProperties: return answers().PinProperties(args, true);
        case Vst2::effGetOutputProperties: return answers().PinProperties(args, false);
        case Vst2::effGetParameterProperties: return pluginsAnswer(args, 0);
        case Vst2::effGetPlugCategory:
            return (pointer_sized_int)(int32)pluginsAnswer(none, Vst2::kPlugCategSynth);
        case Vst2::effSetSpeakerArrangement: return answers().SetSpeakerArrangement(args);
        // The plug-in bypasses itself, or says it cannot and the host does it.
        case Vst2::effSetBypass: return pluginsAnswer(args, 0);
        case Vst2::effGetEffectName: return answers().GetEffectName(args, 32);
        case Vst2::effGetProductString: return answers().GetEffectName(args, 64);
        case Vst2::effGetVendorString: return answers().GetVendorString(args);
        case Vst2::effGetVendorVersion: return shellVendorVersion;
        case Vst2::effVendorSpecific: return handleVendorSpecific(args);
        case Vst2::effCanDo: return pluginsAnswer(args, -1);
        case Vst2::effGetTailSize: return answers().GetTailSize();
        case Vst2::effKeysRequired: return 1;
        case Vst2::effGetVstVersion: return pluginsAnswer(none, kVstVersion);
        case Vst2::effGetCurrentMidiProgram: return pluginsAnswer(args, -1);
        case Vst2::effGetSpeakerArrangement: return answers().GetSpeakerArrangement(args);
        case Vst2::effSetTotalSampleToProcess: return pluginsAnswer(args, args.value);
        case Vst2::effSetBlockSizeAndSampleRate:
            host.blockSize = (int32)args.value;
            host.sampleRate = args.opt;
            return pluginsAnswer(args, 0);
        // The host's other calls that concern the plug-in itself (not its editor, which lives in
        // JUCE's window): the plug-in hears them and answers.
        case Vst2::effGetVu:
        case Vst2::effGetCurrentPosition:
        case Vst2::effGetDestinationBuffer:
        case Vst2::effShellGetNextPlugin:
        case Vst2::effGetNumProgramCategories:
        case Vst2::effCopyProgram:
        case Vst2::effConnectInput:
        case Vst2::effConnectOutput:
        case Vst2::effOfflineNotify:
        case Vst2::effOfflinePrepare:
        case Vst2::effOfflineRun:
        case Vst2::effProcessVarIo:
        case Vst2::effGetErrorText:
        case Vst2::effIdle:
        case Vst2::effSetEditKnobMode:
        case Vst2::effGetMidiProgramName:
        case Vst2::effGetMidiProgramCategory:
        case Vst2::effHasMidiProgramsChanged:
        case Vst2::effGetMidiKeyName:
        case Vst2::effBeginSetProgram:
        case Vst2::effEndSetProgram:
        case Vst2::effSetPanLaw:
        case Vst2::effBeginLoadBank:
        case Vst2::effBeginLoadProgram:
        case Vst2::effStartProcess:
        case Vst2::effStopProcess: return pluginsAnswer(args, 0);
        case Vst2::effSetProcessPrecision: return answers().SetProcessPrecision(args);
        case Vst2::effGetNumMidiInputChannels:
        case Vst2::effGetNumMidiOutputChannels: return pluginsAnswer(none, 0);
        default: return 0;
    }
}

bool JuceVSTWrapper::isEditorOpcode(int32 opCode) noexcept
{
    switch (opCode)
    {
        case Vst2::effEditGetRect:
        case Vst2::effEditOpen:
        case Vst2::effEditClose:
        case Vst2::effEditDraw:
        case Vst2::effEditMouse:
        case Vst2::effEditKey:
        case Vst2::effEditIdle:
        case Vst2::effEditTop:
        case Vst2::effEditSleep:
        case Vst2::effEditKeyDown:
        case Vst2::effEditKeyUp: return true;
        default: return false;
    }
}

bool JuceVSTWrapper::editorIsThePlugins() const noexcept
{
    // The shell's editor holds the plug-in's, which needs the plug-in open: before the host has
    // opened it, the editor is the plug-in's own, as without the wrapper (most plug-ins have none
    // then), and so it stays while an editor the plug-in opened then is open.
    return forwarding.IsWrapping() && (!hostOpened || pluginsEditorOpen);
}

juce::pointer_sized_int JuceVSTWrapper::handlePluginsEditor(int32 opCode, OpCodeArgs args)
{
    // The host's idle drives the editors of the shell's other instances as well.
    if (opCode == Vst2::effEditIdle)
        handleEditIdle();

    const auto answer = forwarding.Forward(opCode, args);

    if (opCode == Vst2::effEditOpen)
        pluginsEditorOpen = answer != 0;
    else if (opCode == Vst2::effEditClose)
        pluginsEditorOpen = false;

    return answer;
}

//==============================================================================
// Processing.
void JuceVSTWrapper::processReplacingCB(Vst2::AEffect* effect, float** inputs, float** outputs,
                                        int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->answers().Process(inputs, outputs, numSamples, false);
}

void JuceVSTWrapper::processCB(Vst2::AEffect* effect, float** inputs, float** outputs, int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->answers().Process(inputs, outputs, numSamples, true);
}

void JuceVSTWrapper::processDoubleReplacingCB(Vst2::AEffect* effect, double** inputs, double** outputs,
                                              int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->answers().Process(inputs, outputs, numSamples);
}

void JuceVSTWrapper::suspend()
{
    processor->releaseResources();
    answers().Suspend();

    host.isProcessing = false;
}

juce::pointer_sized_int JuceVSTWrapper::handleMainsChanged(OpCodeArgs args)
{
    // The plug-in hears the host's call itself; JUCE's hosting only prepares or frees its buffers.
    const auto answer = answers().PluginsAnswer(Vst2::effMainsChanged, args, 0);

    if (args.value != 0)
        answers().Resume();
    else
        suspend();

    return answer;
}

//==============================================================================
// Parameters.
float JuceVSTWrapper::getParameterCB(Vst2::AEffect* effect, int32 index)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    return w->answers().GetParameter(index);
}

void JuceVSTWrapper::setParameterCB(Vst2::AEffect* effect, int32 index, float value)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->answers().SetParameter(index, value);
}

void JuceVSTWrapper::audioProcessorParameterChanged(AudioProcessor*, int index, float newValue)
{
    if (PluginReportRouter::AreShellReportsSilenced())
        return;

    if (hostCallback != nullptr)
        hostCallback(&vstEffect, Vst2::audioMasterAutomate, index, 0, nullptr, newValue);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureBegin(AudioProcessor*, int index)
{
    if (hostCallback != nullptr)
        hostCallback(&vstEffect, Vst2::audioMasterBeginEdit, index, 0, nullptr, 0);
}

void JuceVSTWrapper::audioProcessorParameterChangeGestureEnd(AudioProcessor*, int index)
{
    if (hostCallback != nullptr)
        hostCallback(&vstEffect, Vst2::audioMasterEndEdit, index, 0, nullptr, 0);
}

void JuceVSTWrapper::audioProcessorChanged(AudioProcessor*, const ChangeDetails& details)
{
    hostChangeUpdater.update(details);
}

void JuceVSTWrapper::HostChangeUpdater::update(const ChangeDetails& details)
{
    // Latency: the shell's delay is the plug-in's own, and the plug-in reports its changes itself.
    if (details.parameterInfoChanged || details.programChanged)
    {
        callbackBits |= updateDisplayBit;
        triggerAsyncUpdate();
    }
}

void JuceVSTWrapper::HostChangeUpdater::handleAsyncUpdate()
{
    const auto bits = callbackBits.exchange(0);

    if (auto* callback = owner.hostCallback)
    {
        if ((bits & updateDisplayBit) != 0)
            callback(&owner.vstEffect, Vst2::audioMasterUpdateDisplay, 0, 0, nullptr, 0);
    }
}

//==============================================================================
// State.
juce::pointer_sized_int JuceVSTWrapper::handleGetChunk(OpCodeArgs args)
{
    if (answers().AnswersGetChunkItself())
        return answers().PluginsAnswer(Vst2::effGetChunk, args, 0);

    auto** data = (void**)args.ptr;
    MemoryBlock block;

    if (args.index != 0)
        processor->getCurrentProgramStateInformation(block);
    else
        processor->getStateInformation(block);

    // The processor is not called while the lock is held.
    const ScopedLock lock(stateInformationLock);

    chunkMemory = std::move(block);
    *data = chunkMemory.getData();

    // The host needs the chunk only for a moment: the timer frees it later.
    chunkMemoryTime = Time::getApproximateMillisecondCounter();

    return (int32)chunkMemory.getSize();
}

juce::pointer_sized_int JuceVSTWrapper::handleSetChunk(OpCodeArgs args)
{
    {
        const ScopedLock lock(stateInformationLock);
        chunkMemory.reset();
        chunkMemoryTime = 0;
    }

    return answers().SetChunk(args);
}

void JuceVSTWrapper::timerCallback()
{
    const ScopedLock lock(stateInformationLock);

    if (chunkMemoryTime > 0 && chunkMemoryTime < Time::getApproximateMillisecondCounter() - 2000
        && !editorDeletionInProgress)
    {
        chunkMemory.reset();
        chunkMemoryTime = 0;
    }
}

//==============================================================================
// The vendor's requests.
juce::pointer_sized_int JuceVSTWrapper::handleVendorSpecific(OpCodeArgs args)
{
    // The editor's scale is the shell's: its window holds the plug-in's editor.
    if (args.index == (int32)ByteOrder::bigEndianInt("PreS")
        && args.value == (int32)ByteOrder::bigEndianInt("AeCs"))
        return handleSetContentScaleFactor(args.opt);

    return answers().VendorSpecific(args);
}

//==============================================================================
// Editor.
void JuceVSTWrapper::setHasEditorFlag(bool shouldHaveEditor)
{
    // Written whole, as every field the host reads (the plug-in's reports copy them from any thread).
    const auto flags = vstEffect.flags;
    EffectIdentity::SetField(vstEffect.flags,
                             shouldHaveEditor ? flags | Vst2::effFlagsHasEditor
                                              : flags & ~(decltype(vstEffect.flags))Vst2::effFlagsHasEditor);
}

void JuceVSTWrapper::createEditorComp()
{
    if (host.hasShutdown || processor == nullptr)
        return;

    if (editorComp == nullptr)
    {
        // Open from the start of the build: what the host changes meanwhile waits for the editor
        // on the message thread, where it is built.
        processor->SetEditorOpen(true);

        if (auto* ed = processor->createEditorIfNeeded())
        {
            setHasEditorFlag(true);
            editorComp = std::make_unique<EditorCompWrapper>(*this, *ed, editorScaleFactor);
        }
        else
        {
            processor->SetEditorOpen(false);
            setHasEditorFlag(false);
        }
    }
}

void JuceVSTWrapper::deleteEditor()
{
    // The menus are the editors' (another instance's may be open): only an editor's deletion
    // dismisses them, and the flag is the message thread's own.
    if (editorComp == nullptr)
        return;

    PopupMenu::dismissAllActiveMenus();

    const ScopedValueSetter<bool> deleting(editorDeletionInProgress, true, false);

    // Never postponed: once the host has closed the editor it stops calling effEditIdle, and
    // whatever the editor opened would stay on screen without anybody dispatching its events.
    // Modal windows inside the editor end as cancelled; the windows the editor's parts own (the
    // file chooser, the dialogs) close with their owners; a window that owns itself goes on
    // being driven by the message thread, JUCE's own one once no editor holds the host's.
    for (int i = ModalComponentManager::getInstance()->getNumModalComponents(); --i >= 0;)
        if (auto* modal = Component::getCurrentlyModalComponent(i))
            if (editorComp->isParentOf(modal))
                modal->exitModalState(0);

    editorComp->detachHostWindow();

    processor->SetEditorOpen(false);

    if (auto* ed = editorComp->getEditorComp())
        processor->editorBeingDeleted(ed);

    editorComp = nullptr;
}

juce::pointer_sized_int JuceVSTWrapper::handleOpen()
{
    // The wrapped plug-in opens here, in the host's opening, where it opens without the wrapper:
    // what it asks the host now is asked with this AEffect, which the host knows. The host's
    // later effOpen calls reach it as sent.
    pointer_sized_int answer = 0;

    if (std::exchange(hostOpened, true) && processor->wrappedPlugin != nullptr)
        answer = forwarding.Forward(Vst2::effOpen, {0, 0, nullptr, 0.0f});
    else
        openWrapped();

    setHasEditorFlag(processor->hasEditor());
    return answer;
}

void JuceVSTWrapper::openWrapped()
{
    if (!processor->OpenWrappedPlugin())
    {
        // A plug-in that cannot be wrapped has been closed: nothing reaches it any more.
        forwarding.SetPlugin(processor->wrappedEffect);
        return;
    }

    auto& wrapped = *processor->wrappedPlugin;
    processor->copyBusesFrom(wrapped);

    if ((vstEffect.flags & Vst2::effFlagsCanDoubleReplacing) != 0
        && wrapped.getProcessingPrecision() == AudioProcessor::doublePrecision)
        processor->setProcessingPrecision(AudioProcessor::doublePrecision);

    // What the plug-in has after opening is what the host reads now.
    forwarding.FollowCounts();
}

juce::pointer_sized_int JuceVSTWrapper::handleClose()
{
    stopTimer();

    // Without an editor there is nothing of the GUI's to end, and the calling thread (often one of
    // several worker threads of the host's closing instances at once) takes no part in JUCE's
    // message thread: made the message thread, it would stop JUCE's own one under the other
    // instances while they lock it or run JUCE's hosting on theirs.
    if (editorComp == nullptr)
        return 0;

    // As for every editor request: the calling thread (the host's GUI thread) stays JUCE's
    // message thread until the editor's window is gone, or JUCE's own thread starts again and
    // paints the window while this one destroys it.
    HostGuiCall call;

    if (MessageManager::getInstance()->isThisTheMessageThread())
        deleteEditor();

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetEditorBounds(OpCodeArgs args)
{
    HostGuiCall call(HostGuiCall::Kind::BuildsEditor);
    createEditorComp();

    if (editorComp == nullptr || args.ptr == nullptr)
        return 0;

    editorComp->getEditorBounds(editorRect);
    *((Vst2::ERect**)args.ptr) = &editorRect;
    return (pointer_sized_int)&editorRect;
}

juce::pointer_sized_int JuceVSTWrapper::handleOpenEditor(OpCodeArgs args)
{
    HostGuiCall call(HostGuiCall::Kind::BuildsEditor);

    startTimerHz(4);

    // The editor that effEditGetRect built for the size is the one that opens; only an editor
    // that is already in a host window (opened twice without closing) is built again.
    if (editorComp != nullptr && editorComp->isAttachedToHost())
        deleteEditor();

    createEditorComp();

    if (editorComp == nullptr)
        return 0;

    editorComp->attachToHost(args.ptr);
    return 1;
}

juce::pointer_sized_int JuceVSTWrapper::handleCloseEditor()
{
    HostGuiCall call;
    deleteEditor();
    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleEditIdle()
{
    HostGuiCall call;
    call.processPendingEvents();
    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleSetContentScaleFactor(float scale)
{
    HostGuiCall call;

    if (!approximatelyEqual(scale, editorScaleFactor))
    {
        editorScaleFactor = scale;

        if (editorComp != nullptr)
            editorComp->setContentScaleFactor(editorScaleFactor);
    }

    return 1;
}
