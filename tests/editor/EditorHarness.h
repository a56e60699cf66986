// The plug-in's editor in this process around a fixture plug-in (WrappedEditorHost), shown in a
// top-level window as a host shows it, with the fixture's script commands at hand.
#pragma once

#include "MessagePump.h"
#include "NelvoEditor.h"
#include "NelvoProcessor.h"
#include "WrappedEditorHost.h"

#include <memory>

class EditorHarness
{
public:
    // pluginPath null: nothing wrapped (the processor keeps its start-up error).
    explicit EditorHarness(const char* pluginPath);
    ~EditorHarness();

    // Opens the editor in a window at x, y and waits until it has appeared on screen and started
    // following the wrapped editor; null on failure.
    NelvoEditor* Open(int x = 40, int y = 40);
    void Close();
    // How long the automatic colours' attempts take: at the appearance, then 500, 1000 and 2000 ms
    // after the previous one.
    static constexpr int kColourAttemptsSchedule = 3500;
    // Runs the message loop (the editor's timers, the wrapped plug-in's idle) until the condition
    // holds, for at most the usual deadline plus extraMilliseconds (a schedule of the editor's own).
    template <typename Condition>
    static bool PumpUntil(Condition condition, int extraMilliseconds = 0)
    {
        return nelvo::test::runMessagesUntil(condition, nelvo::test::kWaitMilliseconds + extraMilliseconds);
    }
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
