// The plug-in's editor in this process around a fixture plug-in (WrappedEditorHost), shown in a
// top-level window as a host shows it, with the fixture's script commands at hand.
#pragma once

#include "MessagePump.h"
#include "NelvoEditor.h"
#include "NelvoProcessor.h"
#include "WrappedEditorHost.h"

#include <memory>

class PresetPicker;

class EditorHarness
{
public:
    // pluginPath null: nothing wrapped (the processor keeps its start-up error).
    explicit EditorHarness(const char* pluginPath);
    ~EditorHarness();

    // Opens the editor, waits until its bar has taken over the presets file, shows it in a window at
    // x, y and waits until it has appeared on screen and started following the wrapped editor; null
    // on failure.
    NelvoEditor* Open(int x = 40, int y = 40);
    void Close();
    // How long the automatic colours' attempts take: at the appearance, then 500, 1000 and 2000 ms
    // after the previous one.
    static constexpr int kColourAttemptsSchedule = 3500;
    // Runs the message loop (the editor's timers, the wrapped plug-in's idle) until the condition
    // holds, for at most the usual deadline plus extraMilliseconds (a schedule of the editor's own).
    // Before each look at the condition it handles the X events that JUCE's loop leaves, as the
    // shell does in each effEditIdle (HandleKeptBackEvents).
    template <typename Condition>
    static bool PumpUntil(Condition condition, int extraMilliseconds = 0)
    {
        return nelvo::test::runMessagesUntil(
            [&]
            {
                HandleKeptBackEvents();
                return condition();
            },
            nelvo::test::kWaitMilliseconds + extraMilliseconds);
    }
    // What the shell does in effEditIdle after JUCE's loop: handles the X events that Xlib has
    // already read from JUCE's connection while it waited for an answer of the server. JUCE's loop
    // reads the connection only when more comes in: without this, a click that a window manager
    // passed on at such a moment would wait here until the pointer moved.
    static void HandleKeptBackEvents();
    // A file manager's drop of one file on the picker's presets list, through the X server, with
    // the loop run as the shell runs it meanwhile.
    static void DropOnPresetsList(PresetPicker& picker, const juce::File& file);
    // True once the automatic layout is done and applied: the colours are settled and the bar has
    // its room beside the wrapped editor (the editor lays them out on its next timer tick).
    bool AutomaticLayoutApplied() const;
    // The fixture's script command (see FixtureModel.h); false when it could not be queued.
    bool Command(int command, int a = 0, int b = 0);
    juce::File LayoutFile() const { return wrapped.LayoutFile(); }

    nelvo::test::WrappedEditorHost wrapped;
    std::unique_ptr<NelvoProcessor>& processor;
    std::unique_ptr<juce::Component> window;
    NelvoEditor* editor = nullptr;
    // The pictures of the wrapped editor that the editor has taken for its automatic colours.
    int colourAttempts = 0;
};
