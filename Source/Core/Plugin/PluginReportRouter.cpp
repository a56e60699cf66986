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

PluginReportRouter::~PluginReportRouter()
{
    stopTimer();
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
    shell.initialDelay = from.initialDelay;
}

//==============================================================================
void PluginReportRouter::AttachHost(Vst2::AEffect* shell, Vst2::audioMasterCallback host)
{
    shellEffect = shell;
    hostCallback = host;
}

void PluginReportRouter::HostOpened()
{
    auto* shell = shellEffect.load();
    const auto host = hostCallback.load();
    if (shell != nullptr && host != nullptr && idleWishedBeforeHost.exchange(false))
        host(shell, Vst2::audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
}

void PluginReportRouter::DetachHost()
{
    hostCallback = nullptr;
    shellEffect = nullptr;
    stopTimer();
    editorReports.SetOpen(false);
    editorThread = nullptr;
}

//==============================================================================
// What an open editor hears.
void PluginReportRouter::SetEditorOpen(bool open)
{
    editorReports.SetOpen(open);
    editorThread = open ? Thread::getCurrentThreadId() : nullptr;

    // As often as JUCE's own editors look at their values.
    if (open)
        startTimerHz(30);
    else
        stopTimer();
}

void PluginReportRouter::ShowHostValue(int index, float value) noexcept
{
    // As the plug-in's automation reaches JUCE's listeners: the generic editor shows the value.
    editorReports.Post({Vst2::audioMasterAutomate, index, value});
}

void PluginReportRouter::timerCallback()
{
    if (instance == nullptr || hostCallback.load() == nullptr)
        return;

    const ShellReportsSilenced silenced;
    EditorReportQueue::Report report;

    while (editorReports.Take(report))
    {
        if (report.opcode == Vst2::audioMasterUpdateDisplay)
            instance->updateHostDisplay(
                AudioProcessorListener::ChangeDetails().withProgramChanged(true).withParameterInfoChanged(
                    true));
        else if (report.opcode == Vst2::audioMasterSizeWindow)
            toJuce(true, report.opcode, report.index, (pointer_sized_int)report.value, nullptr, 0.0f);
        else if (isPositiveAndBelow(report.index, instance->getParameters().size()))
            toJuce(true, report.opcode, report.index, 0, nullptr, report.value);
    }

    // Reports came faster than the editor took them: it reads every value again.
    if (editorReports.TakeLost())
        for (auto* parameter : instance->getParameters())
            if (parameter != nullptr)
                parameter->sendValueChangedMessageToListeners(parameter->getValue());
}

//==============================================================================
pointer_sized_int PluginReportRouter::toJuce(bool pluginKnown, int32 opcode, int32 index,
                                             pointer_sized_int value, void* ptr, float opt)
{
    // Before the plug-in's entry has returned, JUCE knows no AEffect yet.
    auto* effect = pluginKnown ? juceEffect : nullptr;
    return juceCallback != nullptr ? juceCallback(effect, opcode, index, value, ptr, opt) : 0;
}

pointer_sized_int PluginReportRouter::Route(Vst2::AEffect* plugin, int32 opcode, int32 index,
                                            pointer_sized_int value, void* ptr, float opt)
{
    auto* shell = shellEffect.load();
    const auto host = hostCallback.load();
    const bool pluginKnown = plugin != nullptr;

    if (host == nullptr || shell == nullptr)
    {
        // A wish to be idled made while the plug-in opens: the host hears it at its own opening,
        // where the plain plug-in makes it (JUCE would idle the plug-in from its own thread).
        if (opcode == Vst2::audioMasterNeedIdle)
        {
            idleWishedBeforeHost = true;
            return 0;
        }
        // The shell is being made: the host knows no AEffect of ours yet. A window size is the
        // shell's editor's to report, as below; there is no editor yet.
        if (host != nullptr && opcode != Vst2::audioMasterSizeWindow)
            return host(nullptr, opcode, index, value, ptr, opt);
        return toJuce(pluginKnown, opcode, index, value, ptr, opt);
    }

    switch (opcode)
    {
        case Vst2::audioMasterSizeWindow:
            // JUCE's window around the open editor takes it, on the editor's thread (JUCE locks
            // the message thread for the call); from another thread, later there. Without an
            // editor there is no window to size.
            if (Thread::getCurrentThreadId() == editorThread.load())
                return toJuce(pluginKnown, opcode, index, value, ptr, opt);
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
