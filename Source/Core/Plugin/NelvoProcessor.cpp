#include "NelvoProcessor.h"

#include "EffectIdentity.h"
#include "WrappedPluginEditor.h"

#include "InstanceLifecycle.h"

#include "CFileLogger.h"
#include "CLoggerRegistry.h"
#include "FilesUsed.h"
#include "InstanceCounters.h"
#include "SPluginInfo.h"

using namespace juce;

namespace
{
const String crlf("\r\n");

// The folder part of a path: everything before its last separator.
String folderOf(const String& path)
{
    return path.upToLastOccurrenceOf("/", false, false);
}

String fileNameOf(const String& path)
{
    return path.fromLastOccurrenceOf("/", false, false);
}
} // namespace

//==============================================================================
NelvoProcessor::NelvoProcessor(Vst2::audioMasterCallback host)
    : AudioProcessor(BusesProperties().withOutput("Output", AudioChannelSet::stereo(), true))
{
    {
        // The counters, the file locations and the file logger are shared by every instance of
        // this .so; nothing in this section waits for the message thread.
        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());

        instanceId = NextInstanceNumber();

        logData = std::make_unique<Nelvo::CLogData>(instanceId, SLogEntry::Debug);
        CLoggerRegistry::Register(*logData);

        wrappedInfo.Clear();

        buildInfo = std::make_unique<CBuildInfo>();
        settings = std::make_unique<CSettings>();
        presetFilter = std::make_unique<CPresetFilter>();
        options = COptions();
        productInfo = std::make_unique<SProductInfo>(*buildInfo);

        reportForwarder = std::make_unique<ReportForwarder>(*this);
        editorRoute = std::make_unique<EditorRoute>(0);

        const auto liveCount = CountInstanceCreated();
        const auto& pluginInfo = GetPluginInfo();

        if (liveCount == 1)
            gFilesUsed = std::make_unique<FilesUsed>(instanceId, FilesUsed::GetOwnModuleFile(),
                                                     pluginInfo.makerName, pluginInfo.productName);
        else if (gFilesUsed != nullptr)
            gFilesUsed->ReportPaths(instanceId);

        settings->LoadGlobalSettings();

        Nelvo::CFileLogger::FinishInstanceStartUp(*logData, liveCount == 1,
                                                  gFilesUsed != nullptr ? gFilesUsed->GetLogFile() : File());
    }

    // This instance counts as live now, so the file locations stay while it loads; loading may
    // wait for the message thread, so it runs outside the lock. The wrapped plug-in's entry runs
    // here, in the shell's; its opening when the host opens the shell (OpenWrappedPlugin), at
    // once without a host, which would never open it.
    if (gFilesUsed != nullptr)
    {
        enterWrappedPlugin(host);

        if (wrappedEffect == nullptr)
            presentRecordedIdentity();

        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());
        gFilesUsed->LogError(instanceId);
    }
}

NelvoProcessor::~NelvoProcessor()
{
    {
        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());

        if (gLiveInstanceCount == 1)
        {
            Nelvo::CFileLogger::DeleteShared();
            gFilesUsed.reset();
        }

        CountInstanceDestroyed();
    }

    productInfo.reset();
    options.listeners.clear();
    presetFilter.reset();
    settings.reset();
    buildInfo.reset();
    wrappedInfo.Clear();
    wrappedDescription = PluginDescription();

    // Never under the lock: the plug-in may ask its host while it closes.
    CloseWrappedPlugin();
    editorRoute.reset();
    reportForwarder.reset();

    logData.reset();
}

//==============================================================================
// Loading the wrapped plug-in: its entry with the shell's, its opening with the host's opening.
namespace
{
void setErrorText(const String& text, bool isInternal = false)
{
    const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());
    gFilesUsed->SetErrorText(text, isInternal);
}
} // namespace

void NelvoProcessor::enterWrappedPlugin(Vst2::audioMasterCallback host)
{
    // The file locations are shared: other instances may start or fail meanwhile.
    File wrappedFile;

    {
        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());

        if (gFilesUsed->HasError())
            return;

        wrappedFile = gFilesUsed->GetWrappedDllFile();
    }

    const auto productName = GetPluginInfo().productName;
    const auto wrappedPath = wrappedFile.getFullPathName();

    if (wrappedPath.isEmpty())
    {
        setErrorText("Internal " + productName + " error:" + crlf
                         + "The wrapped VST file in 'FilesUsed' doesn't have a path," + crlf
                         + "although the constructor for 'FilesUsed' didn't result in an error!",
                     true);
        return;
    }

    const auto name = fileNameOf(wrappedPath);
    const auto folder = folderOf(wrappedPath);

    wrappedDescription.fileOrIdentifier = wrappedPath;
    wrappedDescription.pluginFormatName = "VST";
    wrappedDescription.name = name;
    wrappedDescription.descriptiveName = name;

    const auto notValid = [&](const String& error)
    {
        auto text = "The wrapped file '" + name + "'" + crlf + "in '" + folder + "'" + crlf
                    + "doesn't seem to be a valid VST!";

        if (error.isNotEmpty())
            text += crlf + "Creating the plugin instance failed with the following error:" + crlf + error;

        setErrorText(text);
    };

    String error;
    gate = WrappedEffectGate::Load(wrappedFile, host, error);

    if (gate == nullptr)
        return notValid(error);

    // A processor without a host enters the plug-in with JUCE's hosting answering it, when it
    // opens (at once: no host will open it).
    if (host == nullptr)
    {
        if (!openWrappedPlugin())
            gate.reset();
        return;
    }

    if (!gate->Enter())
    {
        gate.reset();
        return notValid(TRANS("Unable to load XXX plug-in file").replace("XXX", "VST-2"));
    }

    // Only the fields its entry set are read until it is opened.
    auto* effect = gate->GetPluginEffect();

    if (effect->user != nullptr && SProductInfo::IsProductCodeAt(effect->user))
    {
        setErrorText("The wrapped VST '" + name + "'" + crlf + "in '" + folder + "'" + crlf + "is a "
                     + productName + " VST." + crlf + "It is not allowed to wrap a " + productName + " VST.");
        gate.reset();
        return;
    }

    wrappedEffect = effect;
    wrappedInfo.uniqueId = effect->uniqueID;
    // Room for every parameter's latest value on the way to the editor; what the plug-in reports
    // reaches the open editor through the route from here on.
    editorRoute = std::make_unique<EditorRoute>(effect->numParams);
    gate->SetEditorRoute(*editorRoute);
}

bool NelvoProcessor::OpenWrappedPlugin()
{
    if (gate == nullptr || wrappedPlugin != nullptr || wrappedEffect == nullptr)
        return false;

    if (openWrappedPlugin())
        return true;

    const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());
    gFilesUsed->LogError(instanceId);
    return false;
}

void NelvoProcessor::CloseWrappedPlugin()
{
    // The wrapped plug-in may report a latency change from its own thread until it is unloaded.
    if (wrappedPlugin != nullptr)
        wrappedPlugin->removeListener(reportForwarder.get());

    wrappedEffect = nullptr;

    if (gate == nullptr)
        return;

    // The route outlives the gate, whose side of it goes with it.
    if (editorRoute != nullptr)
        editorRoute->SetJuceSide(nullptr);

    gate->Close(wrappedPlugin);
    gate.reset();
}

bool NelvoProcessor::openWrappedPlugin()
{
    const bool hostless = wrappedEffect == nullptr;
    File wrappedFile, localSettingsFile;

    {
        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());
        wrappedFile = gFilesUsed->GetWrappedDllFile();
        localSettingsFile = gFilesUsed->GetLocalSettingsFile();
    }

    const auto productName = GetPluginInfo().productName;
    const auto wrappedPath = wrappedFile.getFullPathName();
    const auto name = fileNameOf(wrappedPath);
    const auto folder = folderOf(wrappedPath);

    {
        wrappedPlugin = gate->Open(44100.0, 512);

        // A plug-in that cannot be wrapped is closed here, where it was opened, and nothing of
        // it is used again.
        if (wrappedPlugin == nullptr)
        {
            setErrorText("The wrapped file '" + name + "'" + crlf + "in '" + folder + "'" + crlf
                         + "doesn't seem to be a valid VST!");
            CloseWrappedPlugin();
            return false;
        }

        Visitor visitor;
        wrappedPlugin->getExtensions(visitor);

        if (visitor.effect == nullptr)
        {
            setErrorText("The wrapped file '" + name + "'" + crlf + "in '" + folder + "'" + crlf
                         + "is strange because no AEffect is available!" + crlf
                         + "Therefore it cannot be considered as a valid VST plugin.");
            CloseWrappedPlugin();
            return false;
        }

        // The plug-in's own AEffect: JUCE's instance sees the gate's.
        visitor.effect = gate->GetPluginEffect();

        if (visitor.effect->user != nullptr && SProductInfo::IsProductCodeAt(visitor.effect->user))
        {
            setErrorText("The wrapped VST '" + name + "'" + crlf + "in '" + folder + "'" + crlf + "is a "
                         + productName + " VST." + crlf + "It is not allowed to wrap a " + productName
                         + " VST.");
            CloseWrappedPlugin();
            return false;
        }

        wrappedEffect = visitor.effect;
    }

    // A name as the plug-in gives it, spaces and all.
    const auto readWrappedText = [effect = wrappedEffect](int32 opcode)
    {
        char buffer[513] = {};
        effect->dispatcher(effect, opcode, 0, 0, buffer, 0.0f);
        return String::fromUTF8(buffer);
    };

    wrappedPlugin->fillInPluginDescription(wrappedDescription);
    // JUCE's description trims the names and knows the instance by its entry only.
    wrappedDescription.name = wrappedFile.getFileNameWithoutExtension();
    wrappedDescription.fileOrIdentifier = wrappedPath;
    wrappedDescription.lastFileModTime = wrappedFile.getLastModificationTime();
    wrappedDescription.descriptiveName = readWrappedText(Vst2::effGetEffectName);
    if (wrappedDescription.descriptiveName.isEmpty())
        wrappedDescription.descriptiveName = wrappedDescription.name;
    wrappedDescription.manufacturerName = readWrappedText(Vst2::effGetVendorString);
    wrappedInfo.uniqueId = wrappedEffect->uniqueID;

    settings->defaultFolder = wrappedFile.getParentDirectory();
    settings->OpenLocalSettings(localSettingsFile, wrappedDescription.descriptiveName, instanceId);

    wrappedDescription.numInputChannels = wrappedEffect->numInputs;
    wrappedDescription.numOutputChannels = wrappedEffect->numOutputs;
    wrappedDescription.version = String(wrappedEffect->version);

    fillWrappedInfo();
    rememberWrappedIdentity();

    // A processor without a host learns the number of parameters only now.
    if (hostless)
    {
        editorRoute = std::make_unique<EditorRoute>(wrappedPlugin->getParameters().size());
        gate->SetEditorRoute(*editorRoute);
    }
    ListenToWrappedPlugin();
    setLatencySamples(wrappedPlugin->getLatencySamples());
    return true;
}

void NelvoProcessor::ListenToWrappedPlugin()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->addListener(reportForwarder.get());
}

void NelvoProcessor::SetEditorOpen(bool open)
{
    editorRoute->SetOpen(open);
}

void NelvoProcessor::fillWrappedInfo()
{
    auto* effect = wrappedEffect;
    const auto dispatch = [effect](int32 opcode, void* ptr)
    { return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f); };

    wrappedInfo.numPrograms = (std::uint16_t)wrappedPlugin->getNumPrograms();
    wrappedInfo.numParameters = (std::uint16_t)wrappedPlugin->getParameters().size();
    wrappedInfo.canReplacing = (effect->flags & Vst2::effFlagsCanReplacing) != 0;
    wrappedInfo.canDoubleReplacing = (effect->flags & Vst2::effFlagsCanDoubleReplacing) != 0;
    wrappedInfo.noSoundInStop = (effect->flags & Vst2::effFlagsNoSoundInStop) != 0;
    wrappedInfo.programChunks = (effect->flags & Vst2::effFlagsProgramChunks) != 0;
    wrappedInfo.vstVersion = (std::int16_t)dispatch(Vst2::effGetVstVersion, nullptr);

    const auto category = (std::uint16_t)dispatch(Vst2::effGetPlugCategory, nullptr);
    wrappedInfo.category = category <= 10 ? (std::int16_t)category : (std::int16_t)0;

    for (auto& [key, answer] : wrappedInfo.canDo)
        answer = dispatch(Vst2::effCanDo, const_cast<char*>(SWrappedVSTInfo::CanDoText(key))) > 0;

    const bool accepts = wrappedPlugin->acceptsMidi();

    if (wrappedInfo.canDo[SWrappedVSTInfo::ReceiveVstMidiEvent] != accepts)
        wrappedInfo.canDo[SWrappedVSTInfo::ReceiveVstMidiEvent] = accepts;

    wrappedProducesMidi = wrappedPlugin->producesMidi();
}

//==============================================================================
// The wrapped plug-in's identity, remembered for the starts where it is missing.
void NelvoProcessor::rememberWrappedIdentity()
{
    auto identity = EffectIdentity::Of(*wrappedEffect);
    // The shell adds its editor to what the plug-in says.
    identity.flags |= Vst2::effFlagsHasEditor;

    // The names the host reads of the programs, asked of the plug-in (questions only): by index,
    // or, from a plug-in that gives no indexed names, the current program's.
    auto* effect = wrappedEffect;
    const auto askName =
        [effect](int32 opcode, int32 index, pointer_sized_int value, int maxBytes, bool& given)
    {
        char text[264] = {};
        given = effect->dispatcher(effect, opcode, index, value, text, 0.0f) != 0;
        text[sizeof text - 1] = 0;
        return SWrappedIdentity::CutName(String::fromUTF8(text), maxBytes);
    };
    const auto name = [&askName](int32 opcode, int32 index, bool& given)
    { return askName(opcode, index, -1, SWrappedIdentity::maxProgramNameBytes, given); };
    const int numNames = jlimit(0, SWrappedIdentity::maxProgramNames, (int)effect->numPrograms);
    bool indexed = true;
    for (int i = 0; i < numNames && indexed; ++i)
        identity.programNames.add(name(Vst2::effGetProgramNameIndexed, i, indexed));
    if (!indexed && numNames > 0)
    {
        identity.programNames.clearQuick();
        for (int i = 0; i < numNames; ++i)
            identity.programNames.add({});
        bool unused = false;
        const auto current = (int)effect->dispatcher(effect, Vst2::effGetProgram, 0, 0, nullptr, 0.0f);
        if (isPositiveAndBelow(current, numNames))
            identity.programNames.set(current, name(Vst2::effGetProgramName, 0, unused));
    }

    // And of the parameters, as the plug-in gives them.
    const int numParameterNames = jlimit(0, SWrappedIdentity::maxParameterNames, (int)effect->numParams);
    for (int i = 0; i < numParameterNames; ++i)
    {
        bool unused = false;
        identity.parameterNames.add(
            askName(Vst2::effGetParamName, i, 0, SWrappedIdentity::maxParameterNameBytes, unused));
    }

    settings->StoreWrappedIdentity(identity);
}

void NelvoProcessor::presentRecordedIdentity()
{
    File localSettingsFile;
    {
        const std::lock_guard<std::mutex> lifecycle(InstanceLifecycle::getLock());
        localSettingsFile = gFilesUsed->GetLocalSettingsFile();
    }

    if (localSettingsFile == File())
        return;

    presentedIdentity = CSettings::ReadWrappedIdentity(localSettingsFile);
    if (!presentedIdentity.has_value())
        return;

    // Every program keeps values of its own (a plug-in without programs has one set). The
    // remembered counts are bounded one by one, and so is the number of values (16 MiB): the
    // programs past that bound read 0 and keep nothing.
    constexpr int maxKeptValues = 1 << 22;
    const int numPrograms = presentedIdentity->numPrograms;
    kept.numParameters = presentedIdentity->numParameters;
    kept.numKeptPrograms = jmax(1, numPrograms);
    if (kept.numParameters > 0)
        kept.numKeptPrograms = jmin(kept.numKeptPrograms, jmax(1, maxKeptValues / kept.numParameters));

    // Value-initialised: every value starts at 0.
    kept.parameters = std::make_unique<std::atomic<float>[]>((size_t)kept.numKeptPrograms
                                                             * (size_t)kept.numParameters);

    // The names the parameters and programs had at the last start.
    kept.parameterNames = presentedIdentity->parameterNames;
    kept.programNames = presentedIdentity->programNames;
    kept.programNames.removeRange(numPrograms, kept.programNames.size());
    while (kept.programNames.size() < numPrograms)
        kept.programNames.add({});

    // The host hands buffers for the remembered channel counts.
    for (const bool isInput : {true, false})
    {
        while (getBusCount(isInput) > 0)
            if (!removeBus(isInput))
                break;

        const int channels = isInput ? presentedIdentity->numInputs : presentedIdentity->numOutputs;
        if (channels > 0)
        {
            pendingBus = BusProperties{isInput ? "Input" : "Output",
                                       AudioChannelSet::canonicalChannelSet(channels), true};
            addBus(isInput);
        }
    }

    pendingBus.reset();
}

std::atomic<float>* NelvoProcessor::keptParameter(int index) const
{
    const int program = kept.currentProgram.load();
    if (!isPositiveAndBelow(index, kept.numParameters) || !isPositiveAndBelow(program, kept.numKeptPrograms))
        return nullptr;

    return &kept.parameters[(size_t)program * (size_t)kept.numParameters + (size_t)index];
}

void NelvoProcessor::AnnounceLoad(AudioPluginInstance& wrapped)
{
    {
        // New values for the generic editor; the host hears one display update, not every value.
        const PluginReportRouter::ShellReportsSilenced shellReportsSilenced;
        for (auto* parameter : wrapped.getParameters())
            if (parameter != nullptr)
                parameter->sendValueChangedMessageToListeners(parameter->getValue());
    }

    wrapped.updateHostDisplay(ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
}

void NelvoProcessor::AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host)
{
    if (gate != nullptr)
        gate->AttachHost(shellEffect, host);
}

//==============================================================================
// Identity.
const String NelvoProcessor::getName() const
{
    return wrappedDescription.descriptiveName + "Vo";
}

std::int32_t NelvoProcessor::getVersionCode() const noexcept
{
    return buildInfo != nullptr ? buildInfo->versionCode : 0;
}

String NelvoProcessor::getFallbackEffectName() const
{
    return GetPluginInfo().productName;
}

String NelvoProcessor::getFallbackProductString() const
{
    return buildInfo != nullptr ? buildInfo->versionTexts.fullVersionName : String();
}

String NelvoProcessor::getFallbackVendor() const
{
    return GetPluginInfo().makerName;
}

//==============================================================================
// Buses.
void NelvoProcessor::copyBusesFrom(const AudioProcessor& other)
{
    for (const bool isInput : {true, false})
    {
        while (getBusCount(isInput) > 0)
            if (!removeBus(isInput))
                break;

        for (int i = 0; i < other.getBusCount(isInput); ++i)
        {
            const auto* bus = other.getBus(isInput, i);
            pendingBus = BusProperties{bus->getName(), bus->getDefaultLayout(), bus->isEnabledByDefault()};
            addBus(isInput);
        }
    }

    pendingBus.reset();
    setBusesLayout(other.getBusesLayout());
}

bool NelvoProcessor::canApplyBusCountChange(bool isInput, bool isAdding, BusProperties& outProperties)
{
    if (isAdding && pendingBus.has_value())
    {
        outProperties = *pendingBus;
        return true;
    }

    return AudioProcessor::canApplyBusCountChange(isInput, isAdding, outProperties);
}

bool NelvoProcessor::isBusesLayoutSupported(const BusesLayout&) const
{
    return true;
}

//==============================================================================
// Processing.
void NelvoProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    if (wrappedPlugin == nullptr)
        return;

    if (wrappedPlugin->supportsDoublePrecisionProcessing())
        wrappedPlugin->setProcessingPrecision(getProcessingPrecision());

    {
        // The shell hands the host's own resume calls to the plug-in: JUCE's stop at the gate.
        const JuceCallFilter::JuceHostingSilenced juceHostingSilenced;
        wrappedPlugin->prepareToPlay(sampleRate, samplesPerBlock);
    }

    // Whether it sends MIDI was asked while loading: resuming asks the plug-in nothing the host
    // did not.
    setLatencySamples(wrappedPlugin->getLatencySamples());
}

void NelvoProcessor::releaseResources()
{
    if (wrappedPlugin != nullptr)
    {
        const JuceCallFilter::JuceHostingSilenced juceHostingSilenced;
        wrappedPlugin->releaseResources();
    }
}

bool NelvoProcessor::supportsDoublePrecisionProcessing() const
{
    return wrappedPlugin != nullptr && wrappedPlugin->supportsDoublePrecisionProcessing();
}

double NelvoProcessor::getTailLengthSeconds() const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getTailLengthSeconds() : 0.0;
}

bool NelvoProcessor::acceptsMidi() const
{
    return wrappedPlugin != nullptr && wrappedPlugin->acceptsMidi();
}

bool NelvoProcessor::producesMidi() const
{
    // Asked on the audio thread: the answer was taken when loading.
    return wrappedProducesMidi.load();
}

bool NelvoProcessor::supportsMPE() const
{
    return wrappedPlugin != nullptr && wrappedPlugin->supportsMPE();
}

bool NelvoProcessor::isMidiEffect() const
{
    return wrappedPlugin != nullptr && wrappedPlugin->isMidiEffect();
}

void NelvoProcessor::reset()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->reset();
}

void NelvoProcessor::setNonRealtime(bool isNonRealtime) noexcept
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->setNonRealtime(isNonRealtime);
}

void NelvoProcessor::refreshParameterList()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->refreshParameterList();
}

AudioProcessorParameter* NelvoProcessor::getBypassParameter() const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getBypassParameter() : nullptr;
}

void NelvoProcessor::ReportForwarder::audioProcessorParameterChanged(AudioProcessor*, int index, float value)
{
    if (!PluginReportRouter::AreShellReportsSilenced())
        owner.sendParamChangeMessageToListeners(index, value);
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

void NelvoProcessor::ReportForwarder::audioProcessorParameterChangeGestureBegin(AudioProcessor*, int index)
{
    if (!PluginReportRouter::AreShellReportsSilenced())
        owner.beginParameterChangeGesture(index);
}

void NelvoProcessor::ReportForwarder::audioProcessorParameterChangeGestureEnd(AudioProcessor*, int index)
{
    if (!PluginReportRouter::AreShellReportsSilenced())
        owner.endParameterChangeGesture(index);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void NelvoProcessor::ReportForwarder::audioProcessorChanged(AudioProcessor* reporter, const ChangeDetails& details)
{
    // The wrapped plug-in may report from its own thread while the processor lets go of it: the
    // reporter, alive for its own call, is asked, never the processor's pointer to it.
    if (details.latencyChanged && reporter != nullptr)
        owner.setLatencySamples(reporter->getLatencySamples());

    // The open editor hears it too, whoever made the change.
    owner.editorRoute->WrappedPluginChanged(details);

    if ((details.programChanged || details.parameterInfoChanged) && !PluginReportRouter::AreShellReportsSilenced())
        owner.updateHostDisplay(ChangeDetails()
                                    .withProgramChanged(details.programChanged)
                                    .withParameterInfoChanged(details.parameterInfoChanged));
}

//==============================================================================
// Editor.
namespace
{
std::atomic<NelvoProcessor::EditorFactory> gEditorFactory{nullptr};
}

void NelvoProcessor::SetEditorFactory(EditorFactory factory)
{
    gEditorFactory = factory;
}

AudioProcessorEditor* NelvoProcessor::createEditor()
{
    if (auto factory = gEditorFactory.load())
        return factory(*this, wrappedHasNoEditor);
    return new WrappedPluginEditor(*this, wrappedHasNoEditor);
}

bool NelvoProcessor::hasEditor() const
{
    wrappedHasNoEditor = !(wrappedPlugin != nullptr && wrappedPlugin->hasEditor());
    return true;
}

//==============================================================================
// Programs.
int NelvoProcessor::getNumPrograms()
{
    if (wrappedPlugin == nullptr)
        return presentedIdentity.has_value() ? presentedIdentity->numPrograms : 1;

    return wrappedPlugin->getNumPrograms();
}

int NelvoProcessor::getCurrentProgram()
{
    if (wrappedPlugin == nullptr)
        return presentedIdentity.has_value() ? kept.currentProgram.load() : 0;

    return wrappedPlugin->getCurrentProgram();
}

void NelvoProcessor::setCurrentProgram(int index)
{
    if (wrappedPlugin == nullptr)
    {
        // As the plug-in does: a program it does not have is refused.
        if (presentedIdentity.has_value() && isPositiveAndBelow(index, presentedIdentity->numPrograms))
            kept.currentProgram = index;
        return;
    }

    wrappedPlugin->setCurrentProgram(index);
    afterProgramChange(index);
}

const String NelvoProcessor::getProgramName(int index)
{
    if (wrappedPlugin != nullptr)
        return wrappedPlugin->getProgramName(index);

    const ScopedLock sl(kept.lock);
    return kept.programNames[index];
}

void NelvoProcessor::changeProgramName(int index, const String& newName)
{
    if (wrappedPlugin != nullptr)
    {
        wrappedPlugin->changeProgramName(index, newName);
        return;
    }

    const ScopedLock sl(kept.lock);
    if (isPositiveAndBelow(index, kept.programNames.size()))
        kept.programNames.set(index, newName);
}

void NelvoProcessor::afterProgramChange(int program)
{
    // The host may call from any thread: the open editor follows on the message thread.
    editorRoute->HostProgramChanged(program);
}

void NelvoProcessor::afterStateRestored()
{
    // The host may call from any thread: the open bar rereads the programs on the message thread.
    editorRoute->HostStateRestored();
}

//==============================================================================
// State: the wrapped plug-in's own chunk, nothing of ours. While it is missing, the chunks the
// host handed over are given back unchanged.
void NelvoProcessor::getStateInformation(MemoryBlock& destData)
{
    if (wrappedPlugin != nullptr)
        VSTPluginFormat::getChunkData(wrappedPlugin.get(), destData, false);
    else if (presentedIdentity.has_value())
    {
        const ScopedLock sl(kept.lock);
        // Not JUCE's copy assignment: for an empty block it copies from a null pointer.
        destData.replaceAll(kept.bank.getData(), kept.bank.getSize());
    }
}

void NelvoProcessor::getCurrentProgramStateInformation(MemoryBlock& destData)
{
    if (wrappedPlugin != nullptr)
        VSTPluginFormat::getChunkData(wrappedPlugin.get(), destData, true);
    else if (presentedIdentity.has_value())
    {
        const ScopedLock sl(kept.lock);
        destData.replaceAll(kept.program.getData(), kept.program.getSize());
    }
}

void NelvoProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (wrappedPlugin != nullptr)
    {
        if (VSTPluginFormat::setChunkData(wrappedPlugin.get(), data, sizeInBytes, false))
            afterStateRestored();
    }
    else if (presentedIdentity.has_value() && data != nullptr && sizeInBytes >= 0)
    {
        const ScopedLock sl(kept.lock);
        kept.bank.replaceAll(data, (size_t)sizeInBytes);
    }
}

void NelvoProcessor::setCurrentProgramStateInformation(const void* data, int sizeInBytes)
{
    if (wrappedPlugin != nullptr)
    {
        if (VSTPluginFormat::setChunkData(wrappedPlugin.get(), data, sizeInBytes, true))
            afterStateRestored();
    }
    else if (presentedIdentity.has_value() && data != nullptr && sizeInBytes >= 0)
    {
        const ScopedLock sl(kept.lock);
        kept.program.replaceAll(data, (size_t)sizeInBytes);
    }
}

//==============================================================================
// Notifications and the rest.
void NelvoProcessor::numChannelsChanged()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->numChannelsChanged();
}

void NelvoProcessor::numBusesChanged()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->numBusesChanged();
}

void NelvoProcessor::processorLayoutsChanged()
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->processorLayoutsChanged();
}

void NelvoProcessor::setPlayHead(AudioPlayHead* newPlayHead)
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->setPlayHead(newPlayHead);
}

AudioProcessor::CurveData NelvoProcessor::getResponseCurve(CurveData::Type type) const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getResponseCurve(type) : CurveData();
}

void NelvoProcessor::updateTrackProperties(const TrackProperties& properties)
{
    if (wrappedPlugin != nullptr)
        wrappedPlugin->updateTrackProperties(properties);
}

//==============================================================================
// Parameters: the wrapped plug-in's own.
AudioProcessorParameter* NelvoProcessor::wrappedParameter(int index) const
{
    if (wrappedPlugin == nullptr)
        return nullptr;

    const auto& params = wrappedPlugin->getParameters();
    return isPositiveAndBelow(index, params.size()) ? params[index] : nullptr;
}

int NelvoProcessor::getNumParameters()
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getParameters().size() : kept.numParameters;
}

String NelvoProcessor::getParameterName(int index, int maximumStringLength)
{
    if (auto* param = wrappedParameter(index))
        return param->getName(maximumStringLength);

    return wrappedPlugin == nullptr ? kept.parameterNames[index].substring(0, maximumStringLength) : String();
}

const String NelvoProcessor::getParameterName(int index)
{
    return getParameterName(index, 1024);
}

float NelvoProcessor::getParameter(int index)
{
    if (auto* param = wrappedParameter(index))
        return param->getValue();

    auto* value = keptParameter(index);
    return value != nullptr ? value->load() : 0.0f;
}

String NelvoProcessor::getParameterText(int index, int maximumStringLength)
{
    auto* param = wrappedParameter(index);
    return param != nullptr ? param->getCurrentValueAsText().substring(0, maximumStringLength) : String();
}

const String NelvoProcessor::getParameterText(int index)
{
    auto* param = wrappedParameter(index);
    return param != nullptr ? param->getCurrentValueAsText() : String();
}

void NelvoProcessor::setParameter(int index, float newValue)
{
    if (auto* param = wrappedParameter(index))
        param->setValue(newValue);
    else if (auto* value = keptParameter(index))
        value->store(newValue);
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

const String NelvoProcessor::getInputChannelName(int channelIndex) const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getInputChannelName(channelIndex)
                                    : String(channelIndex + 1);
}

const String NelvoProcessor::getOutputChannelName(int channelIndex) const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getOutputChannelName(channelIndex)
                                    : String(channelIndex + 1);
}

bool NelvoProcessor::isInputChannelStereoPair(int index) const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->isInputChannelStereoPair(index) : true;
}

bool NelvoProcessor::isOutputChannelStereoPair(int index) const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->isOutputChannelStereoPair(index) : true;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
