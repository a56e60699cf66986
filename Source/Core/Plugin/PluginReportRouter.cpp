#include "PluginReportRouter.h"

#include "EffectIdentity.h"

using namespace juce;

namespace
{
thread_local int tShellReportsSilencedDepth = 0;
} // namespace

PluginReportRouter::ShellReportsSilenced::ShellReportsSilenced()
{
    ++tShellReportsSilencedDepth;
}

PluginReportRouter::ShellReportsSilenced::~ShellReportsSilenced()
{
    --tShellReportsSilencedDepth;
}

bool PluginReportRouter::AreShellReportsSilenced() noexcept
{
    return tShellReportsSilencedDepth > 0;
}

void PluginReportRouter::CopyCounts(const Vst2::AEffect& from, Vst2::AEffect& shell) noexcept
{
    auto identity = EffectIdentity::Of(from);
    identity.uniqueId = shell.uniqueID;
    identity.version = shell.version;

    // The shell has an editor of its own, and its process callbacks were fixed when it was built.
    constexpr int shellsOwnFlags = Vst2::effFlagsHasEditor | Vst2::effFlagsCanReplacing;
    identity.flags = (from.flags & ~shellsOwnFlags) | (shell.flags & shellsOwnFlags);

    EffectIdentity::Show(identity, shell);
    EffectIdentity::ShowDelay(from, shell);
}

//==============================================================================
void PluginReportRouter::AttachHost(Vst2::AEffect* shell, Vst2::audioMasterCallback host)
{
    shellEffect = shell;
    hostCallback = host;
}

//==============================================================================
// What an open editor hears.
void PluginReportRouter::HandOnToJuce(EditorReportState& state, const EditorReportState::Changes& changes)
{
    if (instance == nullptr || hostCallback.load() == nullptr)
    {
        state.TakeParameters([](int, float) {});
        return;
    }

    const ShellReportsSilenced silenced;
    const auto& parameters = instance->getParameters();

    state.TakeParameters(
        [&](int index, float value)
        {
            if (isPositiveAndBelow(index, parameters.size()))
                toJuce(true, Vst2::audioMasterAutomate, index, 0, nullptr, value);
        });

    // A parameter beyond those the plug-in had when it was created: the editor reads every value.
    if (changes.everyParameter)
        for (auto* parameter : parameters)
            if (parameter != nullptr)
                parameter->sendValueChangedMessageToListeners(parameter->getValue());

    if (changes.windowSize.has_value())
        toJuce(true, Vst2::audioMasterSizeWindow, changes.windowSize->first,
               (pointer_sized_int)changes.windowSize->second, nullptr, 0.0f);

    if (changes.displayChanged)
        instance->updateHostDisplay(
            AudioProcessorListener::ChangeDetails().withProgramChanged(true).withParameterInfoChanged(true));
}

//==============================================================================
pointer_sized_int PluginReportRouter::toJuce(bool fromPlugin, int32 opcode, int32 index,
                                             pointer_sized_int value, void* ptr, float opt)
{
    // JUCE knows the plug-in by the gate's AEffect, once its entry has returned it.
    auto* effect = fromPlugin ? juceEffect : nullptr;
    return juceCallback != nullptr ? juceCallback(effect, opcode, index, value, ptr, opt) : 0;
}

pointer_sized_int PluginReportRouter::Route(Vst2::AEffect* effect, Vst2::AEffect* plugin, int32 opcode,
                                            int32 index, pointer_sized_int value, void* ptr, float opt)
{
    const bool fromPlugin = effect != nullptr && effect == plugin;
    const auto host = hostCallback.load();

    if (host == nullptr)
        return toJuce(fromPlugin, opcode, index, value, ptr, opt);

    // No AEffect, or one the host could not know without us either: as passed.
    auto* shell = shellEffect.load();
    if (!fromPlugin || shell == nullptr)
        return host(effect, opcode, index, value, ptr, opt);

    switch (opcode)
    {
        case Vst2::audioMasterSizeWindow:
            // While an editor is open, JUCE's window around it takes the size, on the editor's
            // thread (JUCE locks the message thread for the call); from another thread, later
            // there. Without an editor the host hears it, as from the plain plug-in.
            if (editorRoute != nullptr && editorRoute->IsOpen())
            {
                if (editorRoute->IsEditorThread())
                    return toJuce(true, opcode, index, value, ptr, opt);
                editorRoute->GetState().WindowSized(index, (int)value);
                return 1;
            }
            return host(shell, opcode, index, value, ptr, opt);

        case Vst2::audioMasterIOChanged:
            // While it handles the report the host reads the counts the plug-in has now: its
            // channels, parameters, programs, delay and flags. JUCE's side would only note the
            // delay, which nothing reads while a plug-in is wrapped (the shell copies the
            // plug-in's own), under its listeners' locks: plug-ins report it from their process
            // call.
            CopyCounts(*plugin, *shell);
            return host(shell, opcode, index, value, ptr, opt);

        case Vst2::audioMasterAutomate:
        case Vst2::audioMasterUpdateDisplay:
        {
            // The open editor hears it from the message thread: plug-ins report from their process
            // call too, where JUCE's listeners (walked under their locks) and its messages have no
            // place. Edit gestures go to the host alone: no editor of ours shows them.
            const auto answer = host(shell, opcode, index, value, ptr, opt);
            if (editorRoute != nullptr)
            {
                if (opcode == Vst2::audioMasterAutomate)
                    editorRoute->GetState().ParameterChanged(index, opt);
                else
                    editorRoute->GetState().DisplayChanged();
            }
            return answer;
        }

        default: return host(shell, opcode, index, value, ptr, opt);
    }
}
