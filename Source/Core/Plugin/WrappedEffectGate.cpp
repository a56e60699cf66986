#include "WrappedEffectGate.h"

#include "EffectIdentity.h"
#include "InstanceLifecycle.h"
#include "WrappedLibraries.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

using namespace juce;

namespace
{
// The gate whose plug-in JUCE's instance is being created for, on this thread: JUCE calls the
// entry it is given (JuceMain) with nothing to tell the gates apart.
thread_local WrappedEffectGate* tOpeningGate = nullptr;
// Held while JUCE creates its instance on this thread, from before JUCE adds its module to its
// list until the plug-in is called (JuceMain), and again when JUCE drops the module of an entry
// that gave nothing.
thread_local std::unique_lock<std::mutex>* tModuleListLock = nullptr;
// Held across the plug-in's entry and its effClose only: its instances come and go one at a time,
// as under a host (or JUCE's hosting) that creates and closes them all on its one GUI thread.
// Plug-ins keep lists of their instances with no lock of their own, added to in the entry and
// taken from in effClose (two effClose calls at once corrupt Dragonfly's heap, plain as well as
// wrapped; so do two entries, or an entry beside an effClose). Nothing of ours under it waits for
// the message thread or for another lock of ours; the plug-in itself may wait under it for what
// another thread of the host does (a JUCE-built plug-in's effClose waits for its message thread,
// the host's GUI thread while one of its editors is open; a host may take its own lock in the
// callback), and that thread waits here when it creates or closes an instance meanwhile: a host
// that creates and closes one plug-in's instances on a single thread never meets that.
std::mutex gPluginComingAndGoing;

using PluginMain = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
} // namespace

WrappedEffectGate::~WrappedEffectGate()
{
    // A plug-in the host closed without opening it: what it asks while it closes is asked with its
    // own AEffect, which reaches the host as the shell's.
    closePlugin();

    // The plug-in's threads may still call after its effClose, for as long as its library is
    // loaded (WrappedLibraries keeps it until the process ends).
    if (callback != nullptr)
        callback->Retire();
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

    gate->callback = PluginCallback::Create(&WrappedEffectGate::FromPlugin, gate.get());

    if (gate->callback == nullptr)
        return failed();

    // As JUCE's hosting opens plug-in files. The process's working folder stays as the host has
    // it (its other threads may be using it): the plug-in is opened by its full path.
    gate->library = WrappedLibraries::Open(file.getFullPathName().toStdString());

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

    Vst2::AEffect* effect = nullptr;
    {
        const std::lock_guard<std::mutex> oneAtATime(gPluginComingAndGoing);
        effect = pluginMain(callback->GetFunction());
    }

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
        std::unique_lock<std::mutex> moduleList(InstanceLifecycle::getLock());
        const ScopedValueSetter<std::unique_lock<std::mutex>*> listLockHere(tModuleListLock, &moduleList);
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

Vst2::AEffect* WrappedEffectGate::JuceMain(Vst2::audioMasterCallback juceCallback)
{
    auto* gate = tOpeningGate;

    // JUCE has added its module to its list: from here on the plug-in runs, and other instances
    // come and go meanwhile.
    if (tModuleListLock != nullptr && tModuleListLock->owns_lock())
        tModuleListLock->unlock();

    if (gate == nullptr || gate->juceCallback != nullptr)
        return nullptr;

    gate->juceCallback = juceCallback;
    gate->reports.SetJuceCallback(juceCallback, &gate->gateEffect);

    // A processor without a host enters the plug-in here, with JUCE's hosting answering it.
    if (gate->Enter())
        return &gate->gateEffect;

    // JUCE drops the module it made for this entry once it returns.
    if (tModuleListLock != nullptr)
        tModuleListLock->lock();

    return nullptr;
}

void WrappedEffectGate::Close(std::unique_ptr<AudioPluginInstance>& instance)
{
    closePlugin();

    // With the plug-in closed (the gate's AEffect no longer 'VstP'), JUCE's instance closes
    // nothing and waits for nobody: it only leaves its module list.
    if (instance != nullptr)
    {
        const std::lock_guard<std::mutex> moduleList(InstanceLifecycle::getLock());
        instance.reset();
    }
}

pointer_sized_int WrappedEffectGate::closePlugin()
{
    auto* effect = GetPluginEffect();

    if (effect == nullptr)
        return 0;

    // What the plug-in asks while it closes reaches its host; after its effClose nothing does,
    // and once no call is still inside, nothing of the instance is reached any more.
    pointer_sized_int answer = 0;
    {
        const std::lock_guard<std::mutex> oneAtATime(gPluginComingAndGoing);
        answer = effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    }
    plugin.store(nullptr, std::memory_order_release);
    gateEffect.magic = 0;
    reports.SetJuceCallback(juceCallback, nullptr);
    callback->Detach();
    return answer;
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

    if (opcode == Vst2::effClose)
        return gate->closePlugin();

    // JUCE's instance outlives the plug-in's closing a little (its timer may still ask for idle).
    auto* plugin = gate->GetPluginEffect();
    if (plugin == nullptr)
        return 0;

    answer = plugin->dispatcher(plugin, opcode, index, value, ptr, opt);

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
Vst2::VstIntPtr WrappedEffectGate::FromPlugin(void* gate, Vst2::AEffect* effect, Vst2::VstInt32 opcode,
                                              Vst2::VstInt32 index, Vst2::VstIntPtr value, void* ptr, float opt)
{
    return static_cast<WrappedEffectGate*>(gate)->fromPlugin(effect, opcode, index, value, ptr, opt);
}

pointer_sized_int WrappedEffectGate::fromPlugin(Vst2::AEffect* effect, int32 opcode, int32 index,
                                                pointer_sized_int value, void* ptr, float opt)
{
    auto* own = GetPluginEffect();

    if (own != nullptr)
        copyPluginFields(*own);

    return reports.Route(effect, own, opcode, index, value, ptr, opt);
}
