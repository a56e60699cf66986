#include "WrappedEffectGate.h"

#include "EffectIdentity.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <utility>

using namespace juce;

namespace
{
// The gate whose plug-in is being created on this thread: the plug-in may call its host before its
// entry has returned its AEffect.
thread_local WrappedEffectGate* tCreatingGate = nullptr;
thread_local int tMutedDepth = 0;
thread_local int tQuietDepth = 0;
// The gate whose plug-in took a bank chunk from JUCE in the last call on this thread.
thread_local WrappedEffectGate* tBankChunkTaken = nullptr;

using PluginMain = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
} // namespace

WrappedEffectGate::Muted::Muted()
{
    ++tMutedDepth;
}

WrappedEffectGate::Muted::~Muted()
{
    --tMutedDepth;
}

WrappedEffectGate::Quiet::Quiet()
{
    ++tQuietDepth;
}

WrappedEffectGate::Quiet::~Quiet()
{
    --tQuietDepth;
}

bool WrappedEffectGate::IsQuiet() noexcept
{
    return tQuietDepth > 0;
}

WrappedEffectGate::~WrappedEffectGate()
{
    stopTimer();

    if (library != nullptr)
        dlclose(library);
}

//==============================================================================
std::unique_ptr<AudioPluginInstance> WrappedEffectGate::CreateInstance(const File& file, double sampleRate,
                                                                        int blockSize,
                                                                        std::unique_ptr<WrappedEffectGate>& gateOut,
                                                                        String& error)
{
    const auto failed = [&error]
    {
        error = TRANS("Unable to load XXX plug-in file").replace("XXX", "VST-2");
        return nullptr;
    };

    if (!VSTPluginFormat().fileMightContainThisPluginType(file.getFullPathName()))
        return failed();

    std::unique_ptr<WrappedEffectGate> gate(new WrappedEffectGate());

    // As JUCE's hosting opens plug-in files.
    gate->library = dlopen(file.getFullPathName().toRawUTF8(), RTLD_LOCAL | RTLD_NOW);

    if (gate->library == nullptr)
        return failed();

    gate->pluginMain = reinterpret_cast<PluginMain>(dlsym(gate->library, "VSTPluginMain"));

    if (gate->pluginMain == nullptr)
        gate->pluginMain = reinterpret_cast<PluginMain>(dlsym(gate->library, "main"));

    if (gate->pluginMain == nullptr)
        return failed();

    // The process's working folder stays as the host has it (its other threads may be using it):
    // the plug-in was opened by its full path.
    std::unique_ptr<AudioPluginInstance> instance;
    {
        const ScopedValueSetter<WrappedEffectGate*> creatingHere(tCreatingGate, gate.get());
        gate->creating = true;
        instance.reset(VSTPluginFormat::createCustomVSTFromMainCall(reinterpret_cast<void*>(&JuceMain),
                                                                    sampleRate, blockSize));
        gate->creating = false;
    }

    if (instance == nullptr)
        return failed();

    gate->instance = instance.get();
    gateOut = std::move(gate);
    return instance;
}

Vst2::AEffect* WrappedEffectGate::JuceMain(Vst2::audioMasterCallback juceCallback)
{
    auto* gate = tCreatingGate;

    if (gate == nullptr || gate->plugin != nullptr)
        return nullptr;

    gate->juceCallback = juceCallback;
    auto* effect = gate->pluginMain(&PluginCallback);

    if (effect == nullptr || effect->magic != Vst2::kEffectMagic)
        return nullptr;

    gate->plugin = effect;
    // The second reserved word belongs to the host: the gate's calls find the gate there.
    effect->resvd2 = (pointer_sized_int)gate;

    // Plug-ins built with VST 2.3 headers end their AEffect before processDoubleReplacing.
    std::memcpy(&gate->gateEffect, effect, offsetof(Vst2::AEffect, processDoubleReplacing));
    gate->gateEffect.resvd1 = 0;
    gate->gateEffect.resvd2 = 0;
    gate->gateEffect.object = gate;
    gate->gateEffect.dispatcher = (Vst2::AEffectDispatcherProc)GateDispatcher;
    gate->gateEffect.process = (Vst2::AEffectProcessProc)GateProcess;
    gate->gateEffect.processReplacing = (Vst2::AEffectProcessProc)GateProcessReplacing;
    gate->gateEffect.processDoubleReplacing = (Vst2::AEffectProcessDoubleProc)GateProcessDoubleReplacing;
    gate->gateEffect.setParameter = (Vst2::AEffectSetParameterProc)GateSetParameter;
    gate->gateEffect.getParameter = (Vst2::AEffectGetParameterProc)GateGetParameter;
    return &gate->gateEffect;
}

void WrappedEffectGate::copyPluginFields() noexcept
{
    // What JUCE's instance reads of the AEffect after creating it; while its buffers are
    // prepared, the channel counts they were made for.
    auto identity = EffectIdentity::Of(*plugin);
    if (channelsPrepared.load(std::memory_order_acquire))
    {
        identity.numInputs = gateEffect.numInputs;
        identity.numOutputs = gateEffect.numOutputs;
    }
    EffectIdentity::Show(identity, gateEffect);
    gateEffect.initialDelay = plugin->initialDelay;
}

void WrappedEffectGate::PrepareChannels() noexcept
{
    channelsPrepared.store(false, std::memory_order_release);
    if (plugin != nullptr)
        copyPluginFields();
    channelsPrepared.store(true, std::memory_order_release);
}

void WrappedEffectGate::ReleaseChannels() noexcept
{
    channelsPrepared.store(false, std::memory_order_release);
    if (plugin != nullptr)
        copyPluginFields();
}

template <typename FloatType>
void WrappedEffectGate::silencePreparedOutputs(FloatType** outputs, int32 frames) const noexcept
{
    for (int i = 0; outputs != nullptr && i < gateEffect.numOutputs; ++i)
        if (outputs[i] != nullptr)
            FloatVectorOperations::clear(outputs[i], jmax(0, (int)frames));
}

void WrappedEffectGate::CopyCounts(const Vst2::AEffect& from, Vst2::AEffect& shell) noexcept
{
    auto identity = EffectIdentity::Of(from);
    identity.uniqueId = shell.uniqueID;
    identity.version = shell.version;

    // The shell has an editor of its own, and its process callbacks were fixed when it was built.
    constexpr int shellsOwnFlags = Vst2::effFlagsHasEditor | Vst2::effFlagsCanReplacing;
    identity.flags = (from.flags & ~shellsOwnFlags) | (shell.flags & shellsOwnFlags);

    EffectIdentity::Show(identity, shell);
    shell.initialDelay = from.initialDelay;
}

//==============================================================================
void WrappedEffectGate::AttachHost(Vst2::AEffect* shell, Vst2::audioMasterCallback host)
{
    shellEffect = shell;
    hostCallback = host;
}

void WrappedEffectGate::HostOpened()
{
    auto* shell = shellEffect.load();
    const auto host = hostCallback.load();
    if (shell != nullptr && host != nullptr && idleWishedBeforeHost.exchange(false))
        host(shell, Vst2::audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
}

void WrappedEffectGate::DetachHost()
{
    hostCallback = nullptr;
    shellEffect = nullptr;
    stopTimer();
    editorReports.SetOpen(false);
    editorThread = nullptr;
}

//==============================================================================
// What an open editor hears.
void WrappedEffectGate::SetEditorOpen(bool open)
{
    editorReports.SetOpen(open);
    editorThread = open ? Thread::getCurrentThreadId() : nullptr;

    // As often as JUCE's own editors look at their values.
    if (open)
        startTimerHz(30);
    else
        stopTimer();
}

void WrappedEffectGate::ShowHostValue(int index, float value) noexcept
{
    // As the plug-in's automation reaches JUCE's listeners: the generic editor shows the value.
    editorReports.Post({Vst2::audioMasterAutomate, index, value});
}

void WrappedEffectGate::timerCallback()
{
    if (instance == nullptr || hostCallback.load() == nullptr)
        return;

    const Quiet quiet;
    EditorReportQueue::Report report;

    while (editorReports.Take(report))
    {
        if (report.opcode == Vst2::audioMasterUpdateDisplay)
            instance->updateHostDisplay(
                AudioProcessorListener::ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
        else if (report.opcode == Vst2::audioMasterSizeWindow)
            toJuce(report.opcode, report.index, (pointer_sized_int)report.value, nullptr, 0.0f);
        else if (isPositiveAndBelow(report.index, instance->getParameters().size()))
            toJuce(report.opcode, report.index, 0, nullptr, report.value);
    }

    // Reports came faster than the editor took them: it reads every value again.
    if (editorReports.TakeLost())
        for (auto* parameter : instance->getParameters())
            if (parameter != nullptr)
                parameter->sendValueChangedMessageToListeners(parameter->getValue());
}

//==============================================================================
// JUCE's calls to the plug-in.
bool WrappedEffectGate::stopsAtGate(int32 opcode, pointer_sized_int value, void* ptr, pointer_sized_int& answer)
{
    answer = 0;

    // JUCE hands MIDI on before every block, also when the host sent none. On the audio thread:
    // decided before any thread-local state is touched (its first use on a thread allocates).
    if (opcode == Vst2::effProcessEvents)
        return ptr == nullptr || static_cast<Vst2::VstEvents*>(ptr)->numEvents <= 0;

    // Right after a bank chunk JUCE probes for indexed names too, and would step through the
    // programs to read their names: answered yes. Only its very next call can be the probe.
    if (std::exchange(tBankChunkTaken, nullptr) == this && opcode == Vst2::effGetProgramNameIndexed
        && value == -1)
    {
        answer = 1;
        return true;
    }

    // A question of JUCE's own that no host asks.
    if (opcode == Vst2::effIdentify)
        return true;

    if (tMutedDepth > 0)
        return opcode != Vst2::effClose;

    if (!creating)
        return false;

    switch (opcode)
    {
        case Vst2::effOpen: return opensDuringCreation++ > 0;
        case Vst2::effSetSampleRate:
        case Vst2::effSetBlockSize:
        case Vst2::effSetProgram:
        case Vst2::effConnectInput:
        case Vst2::effConnectOutput:
        case Vst2::effMainsChanged:
        case Vst2::effSetSpeakerArrangement:
        case Vst2::effSetProcessPrecision:
        case Vst2::effStartProcess:
        case Vst2::effStopProcess: return true;
        case Vst2::effGetProgramNameIndexed:
            // JUCE's probe (value -1) for indexed names: answered yes, so that it does not step
            // through the programs to read their names.
            if (value == -1)
            {
                answer = 1;
                return true;
            }
            return false;
        default: return false;
    }
}

pointer_sized_int WrappedEffectGate::GateDispatcher(Vst2::AEffect* effect, int32 opcode, int32 index,
                                                    pointer_sized_int value, void* ptr, float opt)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    pointer_sized_int answer = 0;

    if (gate->stopsAtGate(opcode, value, ptr, answer))
        return answer;

    auto* plugin = gate->plugin;
    answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);

    if (opcode == Vst2::effClose)
    {
        // The plug-in deleted itself.
        gate->plugin = nullptr;
        gate->gateEffect.magic = 0;
        return answer;
    }

    if (opcode == Vst2::effSetChunk && index == 0)
        tBankChunkTaken = gate;

    gate->copyPluginFields();
    return answer;
}

// JUCE hands as many channels as the gate's counts say: a plug-in that has more now would read and
// write past them. Its outputs are then silence (the accumulating call's start from silence).
void WrappedEffectGate::GateProcess(Vst2::AEffect* effect, float** inputs, float** outputs, int32 frames)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    auto* plugin = gate->plugin;
    if (!gate->fitsPreparedChannels())
        return;
    plugin->process(plugin, gate->hostInputsSet ? gate->hostInputs : inputs, outputs, frames);
}

void WrappedEffectGate::GateProcessReplacing(Vst2::AEffect* effect, float** inputs, float** outputs,
                                             int32 frames)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    auto* plugin = gate->plugin;
    if (!gate->fitsPreparedChannels())
        return gate->silencePreparedOutputs(outputs, frames);
    plugin->processReplacing(plugin, gate->hostInputsSet ? gate->hostInputs : inputs, outputs, frames);
}

void WrappedEffectGate::GateProcessDoubleReplacing(Vst2::AEffect* effect, double** inputs, double** outputs,
                                                   int32 frames)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    auto* plugin = gate->plugin;
    if (!gate->fitsPreparedChannels())
        return gate->silencePreparedOutputs(outputs, frames);

    // Only a 2.4 AEffect has the field; JUCE calls it only for plug-ins that have the flag.
    if ((plugin->flags & Vst2::effFlagsCanDoubleReplacing) != 0)
        plugin->processDoubleReplacing(plugin, gate->hostInputsDoubleSet ? gate->hostInputsDouble : inputs,
                                       outputs, frames);
}

void WrappedEffectGate::GateSetParameter(Vst2::AEffect* effect, int32 index, float value)
{
    if (tMutedDepth > 0)
        return;

    auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->plugin;
    plugin->setParameter(plugin, index, value);
}

float WrappedEffectGate::GateGetParameter(Vst2::AEffect* effect, int32 index)
{
    if (tMutedDepth > 0)
        return 0.0f;

    auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->plugin;
    return plugin->getParameter(plugin, index);
}

//==============================================================================
// The plug-in's calls to its host.
Vst2::VstIntPtr WrappedEffectGate::PluginCallback(Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                                  Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt)
{
    auto* gate = effect != nullptr && effect->resvd2 != 0 ? (WrappedEffectGate*)effect->resvd2 : tCreatingGate;

    if (gate == nullptr)
        return opcode == Vst2::audioMasterVersion ? kVstVersion : 0;

    return gate->fromPlugin(opcode, index, value, ptr, opt);
}

pointer_sized_int WrappedEffectGate::toJuce(int32 opcode, int32 index, pointer_sized_int value, void* ptr, float opt)
{
    // Before the plug-in's entry has returned, JUCE knows no AEffect yet.
    auto* effect = plugin != nullptr ? &gateEffect : nullptr;
    return juceCallback != nullptr ? juceCallback(effect, opcode, index, value, ptr, opt) : 0;
}

pointer_sized_int WrappedEffectGate::fromPlugin(int32 opcode, int32 index, pointer_sized_int value, void* ptr,
                                                float opt)
{
    if (plugin != nullptr)
        copyPluginFields();

    auto* shell = shellEffect.load();
    const auto host = hostCallback.load();

    if (host == nullptr || shell == nullptr)
    {
        // A wish to be idled made while the plug-in opens: the host hears it at its own opening,
        // where the plain plug-in makes it (JUCE would idle the plug-in from its own thread).
        if (opcode == Vst2::audioMasterNeedIdle)
        {
            idleWishedBeforeHost = true;
            return 0;
        }
        return toJuce(opcode, index, value, ptr, opt);
    }

    switch (opcode)
    {
        case Vst2::audioMasterSizeWindow:
            // JUCE's window around the open editor takes it, on the editor's thread (JUCE locks
            // the message thread for the call); from another thread, later there. Without an
            // editor there is no window to size.
            if (Thread::getCurrentThreadId() == editorThread.load())
                return toJuce(opcode, index, value, ptr, opt);
            editorReports.Post({opcode, index, (float)value});
            return 1;

        case Vst2::audioMasterIOChanged:
            // While it handles the report the host reads the counts the plug-in has now: its
            // channels, parameters, programs, delay and flags. JUCE's side would only note the
            // delay, which nothing reads while a plug-in is wrapped (the shell copies the
            // plug-in's own), under its listeners' locks: plug-ins report it from their process
            // call.
            CopyCounts(*plugin, *shell);
            return host(shell, opcode, index, value, ptr, opt);

        case Vst2::audioMasterAutomate:
        case Vst2::audioMasterBeginEdit:
        case Vst2::audioMasterEndEdit:
        case Vst2::audioMasterUpdateDisplay:
        {
            // The open editor hears it from the message thread: plug-ins report from their process
            // call too, where JUCE's listeners (walked under their locks) and its messages have no
            // place.
            const auto answer = host(shell, opcode, index, value, ptr, opt);
            editorReports.Post({opcode, index, opt});
            return answer;
        }

        default: return host(shell, opcode, index, value, ptr, opt);
    }
}
