#include "WrappedEffectGate.h"

#include "EffectIdentity.h"

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

using namespace juce;

namespace
{
// The gate whose plug-in JUCE's instance is being created for, on this thread: JUCE calls the
// entry it is given (JuceMain) with nothing to tell the gates apart.
thread_local WrappedEffectGate* tOpeningGate = nullptr;

using PluginMain = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
} // namespace

// Every live gate holds one slot, from before the plug-in's entry until its file is unloaded; the
// plug-in's host callback is that slot's own function, which finds the gate whatever AEffect the
// plug-in passes (none, its own before its entry has returned, or its own later) and on whatever
// thread it calls. Nothing is read of the plug-in's AEffect for it: its reserved words are its
// host's, and the host is the one that fills them. One slot per live instance of this file.
struct WrappedEffectGate::CallbackSlots
{
    static constexpr int count = 1024;

    template <std::size_t... slots>
    static constexpr std::array<Vst2::audioMasterCallback, count> make(std::index_sequence<slots...>)
    {
        return {{&WrappedEffectGate::PluginCallback<(int)slots>...}};
    }

    static inline std::atomic<WrappedEffectGate*> gates[count]{};
    static const std::array<Vst2::audioMasterCallback, count> callbacks;
};

constexpr std::array<Vst2::audioMasterCallback, WrappedEffectGate::CallbackSlots::count>
    WrappedEffectGate::CallbackSlots::callbacks =
        WrappedEffectGate::CallbackSlots::make(std::make_index_sequence<count>());

template <int slot>
Vst2::VstIntPtr WrappedEffectGate::PluginCallback(Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                                  Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr,
                                                  float opt)
{
    auto* gate = CallbackSlots::gates[slot].load(std::memory_order_acquire);
    return gate != nullptr ? gate->fromPlugin(effect, opcode, index, value, ptr, opt) : 0;
}

WrappedEffectGate::~WrappedEffectGate()
{
    // A plug-in the host closed without opening it.
    Close(nullptr);

    if (library != nullptr)
        dlclose(library);

    if (slot >= 0)
        CallbackSlots::gates[slot].store(nullptr, std::memory_order_release);
}

//==============================================================================
std::unique_ptr<WrappedEffectGate> WrappedEffectGate::Load(const File& file, Vst2::audioMasterCallback host,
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
    // What the plug-in asks from its entry on (its rate, block size, the host's names) is the
    // host's to answer: plug-ins keep what they hear then.
    gate->reports.SetHost(host);

    for (int i = 0; i < CallbackSlots::count && gate->slot < 0; ++i)
    {
        WrappedEffectGate* none = nullptr;
        if (CallbackSlots::gates[i].compare_exchange_strong(none, gate.get(), std::memory_order_acq_rel))
            gate->slot = i;
    }

    if (gate->slot < 0)
    {
        error = "More than " + String(CallbackSlots::count) + " instances of this plug-in are open at once.";
        return nullptr;
    }

    // As JUCE's hosting opens plug-in files. The process's working folder stays as the host has
    // it (its other threads may be using it): the plug-in is opened by its full path.
    gate->library = dlopen(file.getFullPathName().toRawUTF8(), RTLD_LOCAL | RTLD_NOW);

    if (gate->library == nullptr)
        return failed();

    gate->pluginMain = reinterpret_cast<PluginMain>(dlsym(gate->library, "VSTPluginMain"));

    if (gate->pluginMain == nullptr)
        gate->pluginMain = reinterpret_cast<PluginMain>(dlsym(gate->library, "main"));

    if (gate->pluginMain == nullptr)
        return failed();

    return gate;
}

bool WrappedEffectGate::Enter()
{
    if (std::exchange(entered, true))
        return GetPluginEffect() != nullptr;

    auto* effect = pluginMain(CallbackSlots::callbacks[(std::size_t)slot]);

    if (effect == nullptr || effect->magic != Vst2::kEffectMagic)
        return false;

    // Plug-ins built with VST 2.3 headers end their AEffect before processDoubleReplacing. JUCE's
    // instance never processes: the shell hands the host's blocks to the plug-in itself.
    std::memcpy(&gateEffect, effect, offsetof(Vst2::AEffect, processDoubleReplacing));
    gateEffect.resvd1 = 0;
    gateEffect.resvd2 = 0;
    gateEffect.object = this;
    gateEffect.dispatcher = (Vst2::AEffectDispatcherProc)GateDispatcher;
    gateEffect.process = nullptr;
    gateEffect.processReplacing = nullptr;
    gateEffect.processDoubleReplacing = nullptr;
    gateEffect.setParameter = (Vst2::AEffectSetParameterProc)GateSetParameter;
    gateEffect.getParameter = (Vst2::AEffectGetParameterProc)GateGetParameter;

    plugin.store(effect, std::memory_order_release);
    return true;
}

std::unique_ptr<AudioPluginInstance> WrappedEffectGate::Open(double sampleRate, int blockSize)
{
    std::unique_ptr<AudioPluginInstance> instance;
    {
        const ScopedValueSetter<WrappedEffectGate*> openingHere(tOpeningGate, this);
        juceCalls.SetCreating(true);
        instance.reset(VSTPluginFormat::createCustomVSTFromMainCall(reinterpret_cast<void*>(&JuceMain),
                                                                    sampleRate, blockSize));
        juceCalls.SetCreating(false);
    }

    if (instance != nullptr)
        reports.SetInstance(instance.get());

    return instance;
}

void WrappedEffectGate::Close(std::unique_ptr<AudioPluginInstance> instance)
{
    // What the plug-in asks while it closes is asked with its own AEffect, which reaches the host
    // as the shell's: it is forgotten only once closed. JUCE's instance would close it on the
    // message thread, waiting for that thread.
    if (auto* effect = GetPluginEffect())
    {
        effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        forgetPlugin();
    }

    instance.reset();
}

void WrappedEffectGate::forgetPlugin() noexcept
{
    plugin.store(nullptr, std::memory_order_release);
    gateEffect.magic = 0;
    reports.SetJuceCallback(juceCallback, nullptr);
}

Vst2::AEffect* WrappedEffectGate::JuceMain(Vst2::audioMasterCallback juceCallback)
{
    auto* gate = tOpeningGate;

    if (gate == nullptr || gate->juceCallback != nullptr)
        return nullptr;

    gate->juceCallback = juceCallback;
    gate->reports.SetJuceCallback(juceCallback, &gate->gateEffect);

    // A processor without a host enters the plug-in here, with JUCE's hosting answering it.
    return gate->Enter() ? &gate->gateEffect : nullptr;
}

void WrappedEffectGate::copyPluginFields(const Vst2::AEffect& from) noexcept
{
    EffectIdentity::Show(EffectIdentity::Of(from), gateEffect);
    EffectIdentity::ShowDelay(from, gateEffect);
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

    // JUCE's instance outlives the plug-in when the gate closes it (Close).
    auto* plugin = gate->GetPluginEffect();
    if (plugin == nullptr)
        return 0;

    answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);

    if (opcode == Vst2::effClose)
    {
        gate->forgetPlugin();
        return answer;
    }

    gate->juceCalls.Passed(opcode, index);

    gate->copyPluginFields(*plugin);
    return answer;
}

void WrappedEffectGate::GateSetParameter(Vst2::AEffect* effect, int32 index, float value)
{
    if (JuceCallFilter::IsJuceHostingSilenced())
        return;

    if (auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->GetPluginEffect())
        plugin->setParameter(plugin, index, value);
}

float WrappedEffectGate::GateGetParameter(Vst2::AEffect* effect, int32 index)
{
    if (JuceCallFilter::IsJuceHostingSilenced())
        return 0.0f;

    auto* plugin = static_cast<WrappedEffectGate*>(effect->object)->GetPluginEffect();
    return plugin != nullptr ? plugin->getParameter(plugin, index) : 0.0f;
}

//==============================================================================
// The plug-in's calls to its host.
pointer_sized_int WrappedEffectGate::fromPlugin(Vst2::AEffect* effect, int32 opcode, int32 index,
                                                pointer_sized_int value, void* ptr, float opt)
{
    auto* own = GetPluginEffect();

    if (own != nullptr)
        copyPluginFields(*own);

    return reports.Route(effect, own, opcode, index, value, ptr, opt);
}
