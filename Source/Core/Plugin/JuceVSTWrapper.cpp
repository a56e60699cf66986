#include "JuceVSTWrapper.h"

#include "EffectIdentity.h"
#include "HostGuiCall.h"
#include "JuceVSTWrapperEditorComp.h"
#include "NelvoProcessor.h"
#include "PluginMessageThread.h"
#include "WrappedEffectGate.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

using namespace juce;

namespace
{
// Whether the shell's timer may free the chunk buffer: not while an editor is being deleted.
bool editorDeletionInProgress = false;

// The channel configurations the shell accepts for speaker-arrangement requests (main input and
// output): mono to mono, stereo to stereo.
const short preferredChannelConfigurations[][2] = {{1, 1}, {2, 2}};

// The version the shell reports for itself (major 1, minor 0, bugfix 0 in JUCE's hex form).
constexpr int shellVendorVersion = 0x10000;
} // namespace

//==============================================================================
JuceVSTWrapper::JuceVSTWrapper(Vst2::audioMasterCallback cb, std::unique_ptr<NelvoProcessor> proc)
    : messageThread(std::make_unique<PluginMessageThread>()),
      hostCallback(cb),
      processor(std::move(proc))
{
    wrappedEffect = processor->wrappedEffect;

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
    processor->setPlayHead(this);
    processor->addListener(this);

    juceParameters.update(*processor, false);

    // Blocks reach the plug-in from the first one on, resumed or not, as without the wrapper.
    if (wrappedEffect != nullptr)
        audio.Prepare(vstEffect, *wrappedEffect, blockSize);
    midiEvents.ensureSize(2048);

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

        hasShutdown = true;

        // The wrapped plug-in may still report changes from its own threads while the processor
        // is deleted: stop listening before the pointer goes.
        processor->removeListener(this);

        hostChangeUpdater.cancel();
    }

    // The plug-in closes and its file is unloaded on the host's thread with no lock held: what it
    // asks while it closes, the host answers under whatever lock of its own it takes, while its
    // GUI thread (the message thread while an editor is open) may hold that lock in effEditIdle.
    wrappedEffect = nullptr;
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
    wrapper->followWrappedDelay();
    return answer;
}

void JuceVSTWrapper::followWrappedDelay() noexcept
{
    // The plug-in may change its delay in any of its calls without telling anybody: the host reads
    // the plug-in's own value whenever it looks.
    if (wrappedEffect != nullptr && !hasShutdown)
        EffectIdentity::ShowDelay(*wrappedEffect, vstEffect);
}

void JuceVSTWrapper::followWrappedCounts() noexcept
{
    // A host call changed the plug-in's channels (or it reports new counts): the host reads them
    // from the shell as from the plug-in, and the buffers follow at the next resume.
    if (wrappedEffect != nullptr && !hasShutdown)
    {
        PluginReportRouter::CopyCounts(*wrappedEffect, vstEffect);
        processor->FollowWrappedCounts();
    }
}

juce::pointer_sized_int JuceVSTWrapper::dispatcher(int32 opCode, OpCodeArgs args)
{
    if (hasShutdown)
        return 0;

    if (isEditorOpcode(opCode) && editorIsThePlugins())
        return handlePluginsEditor(opCode, args);

    switch (opCode)
    {
        case Vst2::effOpen: return handleOpen();
        case Vst2::effClose: return handleClose();
        case Vst2::effSetProgram: return handleSetProgram(args);
        case Vst2::effGetProgram: return handleGetProgram();
        case Vst2::effSetProgramName: return handleSetProgramName(args);
        case Vst2::effGetProgramName: return handleGetProgramName(args);
        case Vst2::effGetParamLabel: return handleGetParameterLabel(args);
        case Vst2::effGetParamDisplay: return handleGetParameterText(args);
        case Vst2::effGetParamName: return handleGetParameterName(args);
        case Vst2::effSetSampleRate: sampleRate = args.opt; return forwardToWrapped(opCode, args, 0);
        case Vst2::effSetBlockSize: blockSize = (int32)args.value; return forwardToWrapped(opCode, args, 0);
        case Vst2::effMainsChanged: return handleMainsChanged(args);
        case Vst2::effEditGetRect: return handleGetEditorBounds(args);
        case Vst2::effEditOpen: return handleOpenEditor(args);
        case Vst2::effEditClose: return handleCloseEditor();
        case Vst2::effEditIdle: return handleEditIdle();
        case Vst2::effIdentify: return (pointer_sized_int)ByteOrder::bigEndianInt("NvEf");
        case Vst2::effGetChunk: return handleGetChunk(args);
        case Vst2::effSetChunk: return handleSetChunk(args);
        case Vst2::effProcessEvents: return handleProcessEvents(args);
        case Vst2::effCanBeAutomated: return handleCanBeAutomated(args);
        case Vst2::effString2Parameter: return handleStringToParameter(args);
        case Vst2::effGetProgramNameIndexed: return handleGetProgramNameIndexed(args);
        case Vst2::effGetInputProperties: return handlePinProperties(args, true);
        case Vst2::effGetOutputProperties: return handlePinProperties(args, false);
        case Vst2::effGetParameterProperties: return forwardToWrapped(opCode, args, 0);
        case Vst2::effGetPlugCategory:
            return (pointer_sized_int)(int32)forwardToWrapped(opCode, {0, 0, nullptr, 0.0f},
                                                              Vst2::kPlugCategSynth);
        case Vst2::effSetSpeakerArrangement: return handleSetSpeakerArrangement(args);
        case Vst2::effSetBypass: return handleSetBypass(args);
        case Vst2::effGetEffectName: return handleGetEffectName(args, 32);
        case Vst2::effGetProductString: return handleGetEffectName(args, 64);
        case Vst2::effGetVendorString: return handleGetVendorString(args);
        case Vst2::effGetVendorVersion: return shellVendorVersion;
        case Vst2::effVendorSpecific: return handleVendorSpecific(args);
        case Vst2::effCanDo: return forwardToWrapped(opCode, args, -1);
        case Vst2::effGetTailSize: return handleGetTailSize();
        case Vst2::effKeysRequired: return 1;
        case Vst2::effGetVstVersion: return forwardToWrapped(opCode, {0, 0, nullptr, 0.0f}, kVstVersion);
        case Vst2::effGetCurrentMidiProgram: return forwardToWrapped(opCode, args, -1);
        case Vst2::effGetSpeakerArrangement: return handleGetSpeakerArrangement(args);
        case Vst2::effSetTotalSampleToProcess: return forwardToWrapped(opCode, args, args.value);
        case Vst2::effSetBlockSizeAndSampleRate:
            blockSize = (int32)args.value;
            sampleRate = args.opt;
            return forwardToWrapped(opCode, args, 0);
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
        case Vst2::effBeginLoadProgram: return forwardToWrapped(opCode, args, 0);
        case Vst2::effStartProcess:
        case Vst2::effStopProcess: return forwardToWrapped(opCode, args, 0);
        case Vst2::effSetProcessPrecision: return handleSetProcessPrecision(args);
        case Vst2::effGetNumMidiInputChannels:
        case Vst2::effGetNumMidiOutputChannels: return forwardToWrapped(opCode, {0, 0, nullptr, 0.0f}, 0);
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
    return wrappedEffect != nullptr && (!hostOpened || pluginsEditorOpen);
}

juce::pointer_sized_int JuceVSTWrapper::handlePluginsEditor(int32 opCode, OpCodeArgs args)
{
    // The host's idle drives the editors of the shell's other instances as well.
    if (opCode == Vst2::effEditIdle)
        handleEditIdle();

    const auto answer = forwardToWrapped(opCode, args, 0);

    if (opCode == Vst2::effEditOpen)
        pluginsEditorOpen = answer != 0;
    else if (opCode == Vst2::effEditClose)
        pluginsEditorOpen = false;

    return answer;
}

juce::pointer_sized_int JuceVSTWrapper::forwardToWrapped(int32 opCode, OpCodeArgs args,
                                                         pointer_sized_int fallback)
{
    if (wrappedEffect == nullptr)
        return fallback;

    return wrappedEffect->dispatcher(wrappedEffect, opCode, args.index, args.value, args.ptr, args.opt);
}

//==============================================================================
// Processing.
void JuceVSTWrapper::processReplacingCB(Vst2::AEffect* effect, float** inputs, float** outputs,
                                        int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->processInternal(inputs, outputs, numSamples);
}

void JuceVSTWrapper::processCB(Vst2::AEffect* effect, float** inputs, float** outputs, int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->processInternal(inputs, outputs, numSamples, true);
}

void JuceVSTWrapper::processDoubleReplacingCB(Vst2::AEffect* effect, double** inputs, double** outputs,
                                              int32 numSamples)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);
    w->processInternal(inputs, outputs, numSamples);
}

template <typename FloatType>
void JuceVSTWrapper::processInternal(FloatType** inputs, FloatType** outputs, int32 numSamples,
                                     bool addsToOutputs)
{
    if (wrappedEffect != nullptr)
    {
        // The plug-in processes the host's blocks itself, never through JUCE's hosting, which
        // would lock and allocate on this thread; it hears no resume the host did not send.
        audio.ProcessWrapped(*wrappedEffect, vstEffect, inputs, outputs, numSamples, addsToOutputs);
        followWrappedDelay();
        return;
    }

    if (firstProcessCallback)
    {
        firstProcessCallback = false;

        // Some hosts process without resuming first.
        if (!isProcessing)
            resume();

        followHostProcessLevel();
    }

    // Nothing is wrapped, so the processor has nothing to process: the host's inputs pass to the
    // outputs.
    updateCallbackContextInfo();
    ShellProcessing::PassThrough(vstEffect, processor->getTotalNumInputChannels(),
                                 processor->getTotalNumOutputChannels(), inputs, outputs, numSamples);

    if (!midiEvents.isEmpty())
    {
        if (processor->producesMidi() || processor->isMidiEffect())
            sendMidiToHost(numSamples);

        midiEvents.clear();
    }
}

void JuceVSTWrapper::sendMidiToHost(int numSamples)
{
    outgoingEvents.ensureSize(midiEvents.getNumEvents());
    outgoingEvents.clear();

    for (const auto metadata : midiEvents)
        outgoingEvents.addEvent(metadata.data, metadata.numBytes,
                                jlimit(0, jmax(0, numSamples - 1), metadata.samplePosition));

    if (hostCallback != nullptr)
        hostCallback(&vstEffect, Vst2::audioMasterProcessEvents, 0, 0, outgoingEvents.events, 0);
}

void JuceVSTWrapper::followHostProcessLevel()
{
    // A wrapped plug-in asks the host for the process level itself: the host hears no question
    // the plug-in did not ask.
    if (wrappedEffect == nullptr)
        processor->setNonRealtime(isProcessLevelOffline());
}

bool JuceVSTWrapper::isProcessLevelOffline()
{
    return hostCallback != nullptr
           && (int32)hostCallback(&vstEffect, Vst2::audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0) == 4;
}

void JuceVSTWrapper::updateCallbackContextInfo()
{
    const Vst2::VstTimeInfo* ti = nullptr;

    if (hostCallback != nullptr)
    {
        const int32 wanted = Vst2::kVstPpqPosValid | Vst2::kVstTempoValid | Vst2::kVstBarsValid
                             | Vst2::kVstCyclePosValid | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                             | Vst2::kVstClockValid | Vst2::kVstNanosValid;
        ti = reinterpret_cast<const Vst2::VstTimeInfo*>(
            hostCallback(&vstEffect, Vst2::audioMasterGetTime, 0, wanted, nullptr, 0));
    }

    if (ti == nullptr || ti->sampleRate <= 0)
    {
        currentPosition.reset();
        return;
    }

    auto& info = currentPosition.emplace();
    const auto has = [ti](int flag) { return (ti->flags & flag) != 0; };

    info.setBpm(has(Vst2::kVstTempoValid) ? makeOptional(ti->tempo) : nullopt);
    info.setTimeSignature(has(Vst2::kVstTimeSigValid)
                              ? makeOptional(TimeSignature{ti->timeSigNumerator, ti->timeSigDenominator})
                              : nullopt);
    info.setTimeInSamples((int64)(ti->samplePos + 0.5));
    info.setTimeInSeconds(ti->samplePos / ti->sampleRate);
    info.setPpqPosition(has(Vst2::kVstPpqPosValid) ? makeOptional(ti->ppqPos) : nullopt);
    info.setPpqPositionOfLastBarStart(has(Vst2::kVstBarsValid) ? makeOptional(ti->barStartPos) : nullopt);

    if (has(Vst2::kVstSmpteValid))
    {
        Optional<FrameRate> rate;

        switch (ti->smpteFrameRate)
        {
            case Vst2::kVstSmpte24fps: rate = FrameRate().withBaseRate(24); break;
            case Vst2::kVstSmpte239fps: rate = FrameRate().withBaseRate(24).withPullDown(); break;
            case Vst2::kVstSmpte25fps: rate = FrameRate().withBaseRate(25); break;
            case Vst2::kVstSmpte249fps: rate = FrameRate().withBaseRate(25).withPullDown(); break;
            case Vst2::kVstSmpte30fps: rate = FrameRate().withBaseRate(30); break;
            case Vst2::kVstSmpte30dfps: rate = FrameRate().withBaseRate(30).withDrop(); break;
            case Vst2::kVstSmpte2997fps: rate = FrameRate().withBaseRate(30).withPullDown(); break;
            case Vst2::kVstSmpte2997dfps:
                rate = FrameRate().withBaseRate(30).withPullDown().withDrop();
                break;
            case Vst2::kVstSmpte60fps: rate = FrameRate().withBaseRate(60); break;
            case Vst2::kVstSmpte599fps: rate = FrameRate().withBaseRate(60).withPullDown(); break;
            case Vst2::kVstSmpteFilm16mm:
            case Vst2::kVstSmpteFilm35mm: rate = FrameRate().withBaseRate(24); break;
            default: break;
        }

        info.setFrameRate(rate);
        const auto effectiveRate = rate.hasValue() ? rate->getEffectiveRate() : 0.0;
        info.setEditOriginTime(effectiveRate != 0.0 ? makeOptional(ti->smpteOffset / (80.0 * effectiveRate))
                                                    : nullopt);
    }

    info.setIsRecording(has(Vst2::kVstTransportRecording));
    info.setIsPlaying(has(Vst2::kVstTransportRecording | Vst2::kVstTransportPlaying));
    info.setIsLooping(has(Vst2::kVstTransportCycleActive));
    info.setLoopPoints(has(Vst2::kVstCyclePosValid)
                           ? makeOptional(LoopPoints{ti->cycleStartPos, ti->cycleEndPos})
                           : nullopt);
    info.setHostTimeNs(has(Vst2::kVstNanosValid) ? makeOptional((uint64_t)ti->nanoSeconds) : nullopt);
}

//==============================================================================
void JuceVSTWrapper::resume()
{
    if (processor == nullptr)
        return;

    isProcessing = true;
    firstProcessCallback = true;

    followHostProcessLevel();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);

    processor->prepareToPlay(sampleRate, blockSize);

    midiEvents.ensureSize(2048);
    midiEvents.clear();

    // The outgoing list is freed in suspend: size it here, so that the first block that sends MIDI
    // does not allocate on the audio thread.
    if (processor->producesMidi() || processor->isMidiEffect())
        outgoingEvents.ensureSize(512);

    if (wrappedEffect != nullptr)
    {
        // Room for blocks the host's buffers cannot carry as they are, for the channels and the
        // block size the host set.
        audio.Prepare(vstEffect, *wrappedEffect, blockSize);

        // The plug-in itself asks the host for MIDI, or not, as it does without the wrapper.
        followWrappedDelay();
        return;
    }

    EffectIdentity::SetField(vstEffect.initialDelay, processor->getLatencySamples());

    // Hosts still rely on this deprecated call to start sending MIDI.
    if ((vstEffect.flags & Vst2::effFlagsIsSynth) != 0 || processor->acceptsMidi()
        || processor->isMidiEffect())
        if (hostCallback != nullptr)
            hostCallback(&vstEffect, Vst2::audioMasterWantMidi, 0, 1, nullptr, 0);
}

void JuceVSTWrapper::suspend()
{
    if (processor == nullptr)
        return;

    processor->releaseResources();
    outgoingEvents.freeEvents();

    isProcessing = false;
}

juce::pointer_sized_int JuceVSTWrapper::handleMainsChanged(OpCodeArgs args)
{
    // The plug-in hears the host's call itself; JUCE's hosting only prepares or frees its buffers.
    const auto answer = forwardToWrapped(Vst2::effMainsChanged, args, 0);

    if (args.value != 0)
        resume();
    else
        suspend();

    return answer;
}

//==============================================================================
// Parameters: the shell's list first, then the wrapped plug-in's own parameters.
namespace
{
// Whether the plug-in has a parameter of this index now (its count may change while it runs). The
// host's calls with any other index do nothing: they never reach the plug-in.
bool isWrappedParameter(const Vst2::AEffect& plugin, int32 index) noexcept
{
    return isPositiveAndBelow(index, (int32)plugin.numParams);
}
} // namespace

AudioProcessorParameter* JuceVSTWrapper::findParameter(int32 index) const
{
    if (auto* param = juceParameters.getParamForIndex(index))
        return param;

    if (auto* wrapped = processor->wrappedPlugin.get())
    {
        const auto& params = wrapped->getParameters();

        if ((uint32)index < (uint32)params.size())
            return params[index];
    }

    return nullptr;
}

float JuceVSTWrapper::getParameterCB(Vst2::AEffect* effect, int32 index)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);

    if (auto* wrapped = w->wrappedEffect)
        return isWrappedParameter(*wrapped, index) ? wrapped->getParameter(wrapped, index) : 0.0f;

    if (auto* param = w->findParameter(index))
        return param->getValue();

    return 0.0f;
}

void JuceVSTWrapper::setParameterCB(Vst2::AEffect* effect, int32 index, float value)
{
    auto* w = static_cast<JuceVSTWrapper*>(effect->object);

    if (auto* wrapped = w->wrappedEffect)
    {
        // Exactly the host's call; then an open generic editor shows the value, from the message
        // thread (hosts play automation on the audio thread). The host made the change: it hears
        // nothing back but what the plug-in itself reports. An index the plug-in does not have
        // does nothing.
        if (!isWrappedParameter(*wrapped, index))
            return;
        wrapped->setParameter(wrapped, index, value);
        w->followWrappedDelay();
        w->processor->ShowHostValue(index, value);
        return;
    }

    if (auto* param = w->findParameter(index))
        w->setValueAndNotifyIfChanged(*param, value);
}

void JuceVSTWrapper::setValueAndNotifyIfChanged(AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;

    const PluginReportRouter::ShellReportsSilenced shellReportsSilenced;
    param.setValueNotifyingHost(newValue);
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

// The wrapped plug-in answers the parameter texts itself, in the host's buffer, as it gave them
// (JUCE's hosting trims them and knows no labels of legacy parameters).
juce::pointer_sized_int JuceVSTWrapper::handleGetParameterLabel(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return isWrappedParameter(*wrappedEffect, args.index)
                   ? forwardToWrapped(Vst2::effGetParamLabel, args, 0)
                   : 0;

    if (auto* param = juceParameters.getParamForIndex(args.index))
        param->getLabel().copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetParameterText(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return isWrappedParameter(*wrappedEffect, args.index)
                   ? forwardToWrapped(Vst2::effGetParamDisplay, args, 0)
                   : 0;

    if (auto* param = juceParameters.getParamForIndex(args.index))
        param->getCurrentValueAsText().copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetParameterName(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return isWrappedParameter(*wrappedEffect, args.index)
                   ? forwardToWrapped(Vst2::effGetParamName, args, 0)
                   : 0;

    if (auto* param = juceParameters.getParamForIndex(args.index))
        param->getName(32).copyToUTF8((char*)args.ptr, 32 + 1);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleCanBeAutomated(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return isWrappedParameter(*wrappedEffect, args.index)
                   ? forwardToWrapped(Vst2::effCanBeAutomated, args, 0)
                   : 0;

    if (auto* param = juceParameters.getParamForIndex(args.index))
    {
        const bool isMeter = ((((unsigned int)param->getCategory()) & 0xffff0000) >> 16) == 2;
        return param->isAutomatable() && !isMeter ? 1 : 0;
    }

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleStringToParameter(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
    {
        if (!isWrappedParameter(*wrappedEffect, args.index))
            return 0;

        const auto answer = forwardToWrapped(Vst2::effString2Parameter, args, 0);

        // A text the plug-in took changed the value: an open generic editor shows it (nobody
        // asks the plug-in for the value while no editor is open).
        if (answer != 0 && args.ptr != nullptr && isPositiveAndBelow(args.index, wrappedEffect->numParams)
            && processor->IsEditorOpen())
            processor->ShowHostValue(args.index, wrappedEffect->getParameter(wrappedEffect, args.index));

        return answer;
    }

    if (auto* param = juceParameters.getParamForIndex(args.index))
    {
        if (!LegacyAudioParameter::isLegacy(param))
        {
            setValueAndNotifyIfChanged(*param,
                                       param->getValueForText(String::fromUTF8((const char*)args.ptr)));
            return 1;
        }
    }

    return 0;
}

//==============================================================================
// Programs.
juce::pointer_sized_int JuceVSTWrapper::handleSetProgram(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
    {
        const auto answer = forwardToWrapped(Vst2::effSetProgram, args, 0);

        if (isPositiveAndBelow((int)args.value, processor->getNumPrograms()))
            processor->afterProgramChange((int)args.value);

        return answer;
    }

    if (isPositiveAndBelow((int)args.value, processor->getNumPrograms()))
        processor->setCurrentProgram((int)args.value);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetProgram()
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effGetProgram, {0, 0, nullptr, 0.0f}, 0);

    return processor->getNumPrograms() > 0 ? processor->getCurrentProgram() : 0;
}

// Program names pass as the plug-in takes and gives them (JUCE's hosting trims them, and steps
// through the programs to learn names the plug-in does not give by index).
juce::pointer_sized_int JuceVSTWrapper::handleSetProgramName(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effSetProgramName, args, 0);

    if (processor->getNumPrograms() > 0 && args.ptr != nullptr)
        processor->changeProgramName(processor->getCurrentProgram(), String::fromUTF8((const char*)args.ptr));

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetProgramName(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effGetProgramName, args, 0);

    if (processor->getNumPrograms() > 0)
        processor->getProgramName(processor->getCurrentProgram()).copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetProgramNameIndexed(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effGetProgramNameIndexed, args, 0);

    if (isPositiveAndBelow(args.index, processor->getNumPrograms()))
    {
        processor->getProgramName(args.index).copyToUTF8((char*)args.ptr, 24 + 1);
        return 1;
    }

    return 0;
}

//==============================================================================
// State.
juce::pointer_sized_int JuceVSTWrapper::handleGetChunk(OpCodeArgs args)
{
    // Before the host has opened it, the plug-in answers as it would alone.
    if (wrappedEffect != nullptr && processor->wrappedPlugin == nullptr)
        return forwardToWrapped(Vst2::effGetChunk, args, 0);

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
    const auto byteSize = (int32)args.value;

    {
        const ScopedLock lock(stateInformationLock);
        chunkMemory.reset();
        chunkMemoryTime = 0;
    }

    if (wrappedEffect != nullptr)
    {
        // Exactly the host's call (JUCE's hosting would step through the programs afterwards to
        // read their names); then the open bar rereads the programs.
        const auto answer = forwardToWrapped(Vst2::effSetChunk, args, 0);

        if (byteSize > 0 && args.ptr != nullptr)
            processor->afterStateRestored();

        return answer;
    }

    if (byteSize > 0 && args.ptr != nullptr)
    {
        if (args.index != 0)
            processor->setCurrentProgramStateInformation(args.ptr, byteSize);
        else
            processor->setStateInformation(args.ptr, byteSize);
    }

    return 0;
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
// MIDI, buses, names.
juce::pointer_sized_int JuceVSTWrapper::handleProcessEvents(OpCodeArgs args)
{
    // The host's list reaches the plug-in as sent, there and then, and the host gets its answer:
    // every field of every event, in the host's order, one call per list (JUCE's MIDI buffer
    // would sort the events, merge the lists and keep only their bytes and times).
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effProcessEvents, args, 0);

    if (args.ptr != nullptr && (processor->acceptsMidi() || processor->isMidiEffect()))
    {
        VSTMidiEventList::addEventsToMidiBuffer((const Vst2::VstEvents*)args.ptr, midiEvents);
        return 1;
    }

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handlePinProperties(OpCodeArgs args, bool isInput)
{
    // The wrapped plug-in's own pins: its labels and flags, or its "no answer".
    if (wrappedEffect != nullptr)
        return forwardToWrapped(isInput ? Vst2::effGetInputProperties : Vst2::effGetOutputProperties, args,
                                0);

    if (args.ptr == nullptr || processor->isMidiEffect())
        return 0;

    auto& properties = *(Vst2::VstPinProperties*)args.ptr;
    properties.flags = 0;
    properties.label[0] = 0;
    properties.shortLabel[0] = 0;
    properties.arrangementType = Vst2::kSpeakerArrEmpty;

    int busIdx = 0;
    const int channelIdx =
        processor->getOffsetInBusBufferForAbsoluteChannelIndex(isInput, args.index, busIdx);

    if (channelIdx < 0)
        return 0;

    auto& bus = *processor->getBus(isInput, busIdx);
    const auto& channelSet = bus.getCurrentLayout();
    const auto channelType = channelSet.getTypeOfChannel(channelIdx);

    properties.flags = Vst2::kVstPinIsActive | Vst2::kVstPinUseSpeaker;
    properties.arrangementType = SpeakerMappings::channelSetToVstArrangementType(channelSet);

    const String label = bus.getName() + " " + String(channelIdx);
    label.copyToUTF8(properties.label, sizeof(properties.label));
    label.copyToUTF8(properties.shortLabel, sizeof(properties.shortLabel));

    if (channelType == AudioChannelSet::left || channelType == AudioChannelSet::leftSurround
        || channelType == AudioChannelSet::leftCentre || channelType == AudioChannelSet::leftSurroundSide
        || channelType == AudioChannelSet::topFrontLeft || channelType == AudioChannelSet::topRearLeft
        || channelType == AudioChannelSet::leftSurroundRear || channelType == AudioChannelSet::wideLeft)
        properties.flags |= Vst2::kVstPinIsStereo;

    return 1;
}

juce::pointer_sized_int JuceVSTWrapper::handleSetSpeakerArrangement(OpCodeArgs args)
{
    // The plug-in takes the host's arrangement or refuses it; the shell then has its channels.
    if (wrappedEffect != nullptr)
    {
        const auto answer = forwardToWrapped(Vst2::effSetSpeakerArrangement, args, 0);
        followWrappedCounts();
        return answer;
    }

    auto* in = reinterpret_cast<Vst2::VstSpeakerArrangement*>(args.value);
    auto* out = reinterpret_cast<Vst2::VstSpeakerArrangement*>(args.ptr);

    if (processor->isMidiEffect())
        return 0;

    const auto numIns = processor->getBusCount(true);
    const auto numOuts = processor->getBusCount(false);

    if (in != nullptr && in->type >= 0
        && SpeakerMappings::vstArrangementTypeToChannelSet(*in).size() != in->numChannels)
        return 0;

    if (out != nullptr && out->type >= 0
        && SpeakerMappings::vstArrangementTypeToChannelSet(*out).size() != out->numChannels)
        return 0;

    if (in != nullptr && in->numChannels > 0 && numIns == 0)
        return 0;

    if (out != nullptr && out->numChannels > 0 && numOuts == 0)
        return 0;

    auto layouts = processor->getBusesLayout();

    if (in != nullptr && in->numChannels >= 0 && numIns > 0)
        layouts.getChannelSet(true, 0) = SpeakerMappings::vstArrangementTypeToChannelSet(*in);

    if (out != nullptr && out->numChannels >= 0 && numOuts > 0)
        layouts.getChannelSet(false, 0) = SpeakerMappings::vstArrangementTypeToChannelSet(*out);

    if (!AudioProcessor::containsLayout(layouts, preferredChannelConfigurations))
        return 0;

    return processor->setBusesLayout(layouts) ? 1 : 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetSpeakerArrangement(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effGetSpeakerArrangement, args, 0);

    auto** in = reinterpret_cast<Vst2::VstSpeakerArrangement**>(args.value);
    auto** out = reinterpret_cast<Vst2::VstSpeakerArrangement**>(args.ptr);

    if (in == nullptr || out == nullptr || processor->getBusCount(true) > 1
        || processor->getBusCount(false) > 1 || processor->isMidiEffect())
        return 0;

    const auto inLayout = processor->getChannelLayoutOfBus(true, 0);
    const auto outLayout = processor->getChannelLayoutOfBus(false, 0);

    // At least the ABI's full structure, more when a layout has more than its eight speakers.
    const auto bytesFor = [](int numChannels)
    {
        return jmax(sizeof(Vst2::VstSpeakerArrangement),
                    offsetof(Vst2::VstSpeakerArrangement, speakers)
                        + (size_t)numChannels * sizeof(Vst2::VstSpeakerProperties));
    };

    cachedInArrangement.calloc(bytesFor(inLayout.size()), 1);
    cachedOutArrangement.calloc(bytesFor(outLayout.size()), 1);

    *in = cachedInArrangement.getData();
    *out = cachedOutArrangement.getData();

    SpeakerMappings::channelSetToVstArrangement(inLayout, **in);
    SpeakerMappings::channelSetToVstArrangement(outLayout, **out);

    return 1;
}

juce::pointer_sized_int JuceVSTWrapper::handleSetBypass(OpCodeArgs args)
{
    // The plug-in bypasses itself, or says it cannot and the host does it.
    return forwardToWrapped(Vst2::effSetBypass, args, 0);
}

juce::pointer_sized_int JuceVSTWrapper::handleGetEffectName(OpCodeArgs args, int bufferSize)
{
    if (args.ptr == nullptr)
        return 0;

    if (wrappedEffect != nullptr)
    {
        // The plug-in is asked as the host asked (for the call itself); the name shown is its
        // own, untrimmed, followed by "Vo", cut (never inside a character) so that the whole "Vo"
        // fits. The product string is that name too.
        const auto opcode = bufferSize == 32 ? Vst2::effGetEffectName : Vst2::effGetProductString;
        String name = askWrappedForText(opcode);

        if (opcode != Vst2::effGetEffectName || name.isEmpty())
            name = processor->wrappedPlugin != nullptr ? processor->wrappedDescription.descriptiveName
                                                       : askWrappedForText(Vst2::effGetEffectName);

        const String suffix("Vo");
        const auto room = (size_t)bufferSize - suffix.getNumBytesAsUTF8();
        const auto written = name.copyToUTF8((char*)args.ptr, room);
        suffix.copyToUTF8((char*)args.ptr + (written - 1), suffix.getNumBytesAsUTF8() + 1);
        return 1;
    }

    const auto name =
        bufferSize == 32 ? processor->getFallbackEffectName() : processor->getFallbackProductString();
    name.copyToUTF8((char*)args.ptr, (size_t)bufferSize);
    return 1;
}

juce::pointer_sized_int JuceVSTWrapper::handleGetVendorString(OpCodeArgs args)
{
    if (args.ptr == nullptr)
        return 0;

    const String vendor = wrappedEffect != nullptr ? askWrappedForText(Vst2::effGetVendorString)
                                                   : processor->getFallbackVendor();

    // The host's buffer holds 64 bytes.
    vendor.copyToUTF8((char*)args.ptr, 64);
    return 1;
}

String JuceVSTWrapper::askWrappedForText(int32 opcode)
{
    // Room for plug-ins that write more than the 2.4 limits.
    char buffer[513] = {};
    forwardToWrapped(opcode, {0, 0, buffer, 0.0f}, 0);
    return String::fromUTF8(buffer);
}

juce::pointer_sized_int JuceVSTWrapper::handleGetTailSize()
{
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effGetTailSize, {0, 0, nullptr, 0.0f}, 0);

    const auto tailSeconds = processor->getTailLengthSeconds();

    if (tailSeconds == std::numeric_limits<double>::infinity())
        return std::numeric_limits<int32>::max();

    return (int32)(tailSeconds * sampleRate);
}

juce::pointer_sized_int JuceVSTWrapper::handleSetProcessPrecision(OpCodeArgs args)
{
    if (wrappedEffect != nullptr)
    {
        const auto answer = forwardToWrapped(Vst2::effSetProcessPrecision, args, 0);

        if (!isProcessing)
            processor->setProcessingPrecision(args.value == Vst2::kVstProcessPrecision64
                                                      && processor->supportsDoublePrecisionProcessing()
                                                  ? AudioProcessor::doublePrecision
                                                  : AudioProcessor::singlePrecision);
        return answer;
    }

    if (isProcessing)
        return 0;

    processor->setProcessingPrecision(args.value == Vst2::kVstProcessPrecision64
                                              && processor->supportsDoublePrecisionProcessing()
                                          ? AudioProcessor::doublePrecision
                                          : AudioProcessor::singlePrecision);
    return 1;
}

juce::pointer_sized_int JuceVSTWrapper::handleVendorSpecific(OpCodeArgs args)
{
    // The editor's scale is the shell's: its window holds the plug-in's editor.
    if (args.index == (int32)ByteOrder::bigEndianInt("PreS")
        && args.value == (int32)ByteOrder::bigEndianInt("AeCs"))
        return handleSetContentScaleFactor(args.opt);

    // Any other request is the plug-in's, with its answer (the parameter texts too).
    if (wrappedEffect != nullptr)
        return forwardToWrapped(Vst2::effVendorSpecific, args, 0);

    if (args.index == Vst2::effGetParamDisplay)
        return handleCockosGetParameterText(args.value, args.ptr, args.opt);

    return 0;
}

juce::pointer_sized_int JuceVSTWrapper::handleCockosGetParameterText(pointer_sized_int index, void* dest,
                                                                     float value)
{
    if (dest == nullptr)
        return 0;

    if (auto* param = juceParameters.getParamForIndex((int)index))
    {
        if (!LegacyAudioParameter::isLegacy(param))
        {
            const String text(param->getText(value, 1024));
            std::memcpy(dest, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
            return 0xbeef;
        }
    }

    return 0;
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
    if (hasShutdown || processor == nullptr)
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
    PopupMenu::dismissAllActiveMenus();

    const ScopedValueSetter<bool> deleting(editorDeletionInProgress, true, false);

    if (editorComp == nullptr)
        return;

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
        answer = forwardToWrapped(Vst2::effOpen, {0, 0, nullptr, 0.0f}, 0);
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
        wrappedEffect = processor->wrappedEffect;
        return;
    }

    auto& wrapped = *processor->wrappedPlugin;
    processor->copyBusesFrom(wrapped);

    if ((vstEffect.flags & Vst2::effFlagsCanDoubleReplacing) != 0
        && wrapped.getProcessingPrecision() == AudioProcessor::doublePrecision)
        processor->setProcessingPrecision(AudioProcessor::doublePrecision);

    juceParameters.update(*processor, false);
    // What the plug-in has after opening is what the host reads now.
    followWrappedCounts();
}

juce::pointer_sized_int JuceVSTWrapper::handleClose()
{
    // As for every editor request: while an editor exists, the calling thread (the host's GUI
    // thread) must stay JUCE's message thread until the editor's window is gone, or JUCE's own
    // thread starts again and paints the window while this one destroys it.
    HostGuiCall call;
    stopTimer();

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
