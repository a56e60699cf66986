#include "EditorRoute.h"

using namespace juce;

void EditorRoute::SetOpen(bool open)
{
    state.SetOpen(open);
    editorThread = open ? Thread::getCurrentThreadId() : nullptr;

    // As often as JUCE's own editors look at their values.
    if (open)
    {
        startTimerHz(30);
    }
    else
    {
        stopTimer();
        editor = nullptr;
    }
}

void EditorRoute::WrappedPluginChanged(const AudioProcessorListener::ChangeDetails& details) noexcept
{
    if (!details.programChanged && !details.parameterInfoChanged)
        return;

    // The editor comes and goes on the message thread: there it hears the change at once (the
    // bar's own loads, the display updates handed on below), elsewhere from the timer.
    if (Thread::getCurrentThreadId() == editorThread.load())
    {
        if (editor != nullptr)
            editor->wrappedPluginChanged(details);
        return;
    }

    state.PluginChanged(details.programChanged, details.parameterInfoChanged);
}

void EditorRoute::timerCallback()
{
    const auto changes = state.TakeChanges();

    // JUCE's listeners hear the plug-in's reports; a display update reaches the editor among them,
    // at once.
    if (juceSide != nullptr)
        juceSide->HandOnToJuce(state, changes);
    else
        state.TakeParameters([](int, float) {});

    if (changes.programChanged || changes.parameterInfoChanged)
        if (editor != nullptr)
            editor->wrappedPluginChanged(AudioProcessorListener::ChangeDetails()
                                             .withProgramChanged(changes.programChanged)
                                             .withParameterInfoChanged(changes.parameterInfoChanged));
    // In the host's order: a program set after a restore shows that program, a restore after a
    // program change shows what the restore brought.
    const auto programChanged = [this, &changes]
    {
        if (changes.hostProgram.has_value() && editor != nullptr)
            editor->hostProgramChanged(*changes.hostProgram);
    };
    if (changes.hostProgramFirst)
        programChanged();
    if (changes.hostStateRestored && editor != nullptr)
        editor->hostStateRestored();
    if (!changes.hostProgramFirst)
        programChanged();
}
