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

using PluginMain = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
} // namespace

WrappedEffectGate::~WrappedEffectGate()
{
    if (library != nullptr)
        dlclose(library);
}

//==============================================================================
std::unique_ptr<AudioPluginInstance>
WrappedEffectGate::CreateInstance(const File& file, double sampleRate, int blockSize,
                                  Vst2::audioMasterCallback host, std::unique_ptr<WrappedEffectGate>& gateOut,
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
    // What the plug-in asks while it is created (its rate, block size, the host's names) is the
    // host's to answer: plug-ins keep what they hear then.
    gate->reports.SetHost(host);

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
        gate->juceCalls.SetCreating(true);
        instance.reset(VSTPluginFormat::createCustomVSTFromMainCall(reinterpret_cast<void*>(&JuceMain),
                                                                    sampleRate, blockSize));
        gate->juceCalls.SetCreating(false);
    }

    if (instance == nullptr)
        return failed();

    gate->reports.SetInstance(instance.get());
    gateOut = std::move(gate);
    return instance;
}

Vst2::AEffect* WrappedEffectGate::JuceMain(Vst2::audioMasterCallback juceCallback)
{
    auto* gate = tCreatingGate;

    if (gate == nullptr || gate->plugin != nullptr)
        return nullptr;

    gate->juceCallback = juceCallback;
    gate->reports.SetJuceCallback(juceCallback, &gate->gateEffect);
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
    // prepared, the channel counts they were made for. Any thread: the plug-in reports from its
    // own, the audio thread among them, while the host prepares or releases on another. A copy
    // that such a change overtook is made again, so the last change's counts are what stays.
    for (;;)
    {
        const auto changesBefore = preparedChanges.load(std::memory_order_acquire);
        auto identity = EffectIdentity::Of(*plugin);
        if (channelsPrepared.load(std::memory_order_acquire))
        {
            identity.numInputs = preparedInputs.load(std::memory_order_relaxed);
            identity.numOutputs = preparedOutputs.load(std::memory_order_relaxed);
        }
        EffectIdentity::Show(identity, gateEffect);
        EffectIdentity::SetField(gateEffect.initialDelay, plugin->initialDelay);

        if (preparedChanges.load(std::memory_order_acquire) == changesBefore)
            return;
    }
}

void WrappedEffectGate::PrepareChannels() noexcept
{
    if (plugin == nullptr)
        return;

    preparedInputs.store(plugin->numInputs, std::memory_order_relaxed);
    preparedOutputs.store(plugin->numOutputs, std::memory_order_relaxed);
    channelsPrepared.store(true, std::memory_order_release);
    preparedChanges.fetch_add(1, std::memory_order_acq_rel);
    copyPluginFields();
}

void WrappedEffectGate::ReleaseChannels() noexcept
{
    channelsPrepared.store(false, std::memory_order_release);
    preparedChanges.fetch_add(1, std::memory_order_acq_rel);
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

//==============================================================================
// JUCE's calls to the plug-in.
pointer_sized_int WrappedEffectGate::GateDispatcher(Vst2::AEffect* effect, int32 opcode, int32 index,
                                                    pointer_sized_int value, void* ptr, float opt)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    pointer_sized_int answer = 0;

    if (gate->juceCalls.StopsHere(opcode, value, ptr, answer))
        return answer;

    auto* plugin = gate->plugin;
    answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);

    if (opcode == Vst2::effClose)
    {
        // The plug-in deleted itself.
        gate->plugin = nullptr;
        gate->gateEffect.magic = 0;
        gate->reports.SetJuceCallback(gate->juceCallback, nullptr);
        return answer;
    }

    gate->juceCalls.Passed(opcode, index);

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
    plugin->process(plugin, inputs, outputs, frames);
}

void WrappedEffectGate::GateProcessReplacing(Vst2::AEffect* effect, float** inputs, float** outputs,
                                             int32 frames)
{
    auto* gate = static_cast<WrappedEffectGate*>(effect->object);
    auto* plugin = gate->plugin;
    if (!gate->fitsPreparedChannels())
        return gate->silencePreparedOutputs(outputs, frames);
    plugin->processReplacing(plugin, inputs, outputs, frames);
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
        plugin->processDoubleReplacing(plugin, inputs, outputs, frames);
}

void WrappedEffectGate::GateSetParameter(Vst2::AEffect* effect, int32 index, float value)
{
    if (JuceCallFilter::IsJuceHostingSilenced())
        return;

    auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->plugin;
    plugin->setParameter(plugin, index, value);
}

float WrappedEffectGate::GateGetParameter(Vst2::AEffect* effect, int32 index)
{
    if (JuceCallFilter::IsJuceHostingSilenced())
        return 0.0f;

    auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->plugin;
    return plugin->getParameter(plugin, index);
}

//==============================================================================
// The plug-in's calls to its host.
Vst2::VstIntPtr WrappedEffectGate::PluginCallback(Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                                  Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr,
                                                  float opt)
{
    auto* gate =
        effect != nullptr && effect->resvd2 != 0 ? (WrappedEffectGate*)effect->resvd2 : tCreatingGate;

    if (gate == nullptr)
        return opcode == Vst2::audioMasterVersion ? kVstVersion : 0;

    return gate->fromPlugin(opcode, index, value, ptr, opt);
}

pointer_sized_int WrappedEffectGate::fromPlugin(int32 opcode, int32 index, pointer_sized_int value, void* ptr,
                                                float opt)
{
    if (plugin != nullptr)
        copyPluginFields();

    return reports.Route(plugin, opcode, index, value, ptr, opt);
}
