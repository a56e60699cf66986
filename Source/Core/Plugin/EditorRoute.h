// The one route from the wrapped plug-in and the host to the open editor. Whatever the editor must
// hear (the plug-in's reports of values, sizes and display updates, the changes JUCE's instance
// tells its listeners, the program the host set, the host's state restores) is noted as the latest
// state (EditorReportState) from any thread, without a lock, an allocation or a message; the
// route's timer on the message thread hands it on while an editor is open: the plug-in's reports
// to JUCE's instance (its JUCE side, the gate's PluginReportRouter), the rest to the editor. What
// happens on the message thread itself reaches the editor at once.
#pragma once

#include "EditorReportState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class EditorRoute : private juce::Timer
{
public:
    // What the open editor hears, on the message thread.
    class IEditor
    {
    public:
        virtual ~IEditor() = default;
        virtual void wrappedPluginChanged(const juce::AudioProcessorListener::ChangeDetails&) = 0;
        virtual void hostProgramChanged(int program) = 0;
        virtual void hostStateRestored() = 0;
    };

    // Hands the plug-in's own reports on to JUCE's instance (message thread): the changed
    // parameters it takes from the state, and the window size and display update of `changes`.
    class IJuceSide
    {
    public:
        virtual ~IJuceSide() = default;
        virtual void HandOnToJuce(EditorReportState& state, const EditorReportState::Changes& changes) = 0;
    };

    explicit EditorRoute(int numParameters) : state(numParameters) {}
    ~EditorRoute() override { stopTimer(); }

    EditorReportState& GetState() noexcept { return state; }
    // Before an editor opens.
    void SetJuceSide(IJuceSide* side) noexcept { juceSide = side; }

    // Message thread.
    void SetOpen(bool open);
    bool IsOpen() const noexcept { return state.IsOpen(); }
    // Whether this is the thread that opened the editor (JUCE's message thread while it is open).
    bool IsEditorThread() const noexcept
    {
        const auto thread = editorThread.load();
        return thread != nullptr && thread == juce::Thread::getCurrentThreadId();
    }
    void SetEditor(IEditor* e) noexcept { editor = e; }

    // Any thread.
    void WrappedPluginChanged(const juce::AudioProcessorListener::ChangeDetails& details) noexcept;
    void HostProgramChanged(int program) noexcept { state.HostProgramChanged(program); }
    void HostStateRestored() noexcept { state.HostStateRestored(); }

private:
    void timerCallback() override;

    EditorReportState state;
    IJuceSide* juceSide = nullptr;
    IEditor* editor = nullptr; // message thread
    // The thread that opened the editor, JUCE's message thread while it is open.
    std::atomic<juce::Thread::ThreadID> editorThread{nullptr};
};
