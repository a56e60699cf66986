// The plug-in's editor in this process around a fixture plug-in (WrappedEditorHost), shown in a
// top-level window as a host shows it, with the fixture's script commands at hand.
#pragma once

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

    // Opens the editor in a window at x, y and waits until it has appeared; null on failure.
    NelvoEditor* Open(int x = 40, int y = 40);
    void Close();
    // Runs the message loop (the editor's timers, the wrapped plug-in's idle) for a while.
    static void Pump(int milliseconds);
    // The fixture's script command (see FixtureModel.h); false when it could not be queued.
    bool Command(int command, int a = 0, int b = 0);
    juce::File LayoutFile() const { return wrapped.LayoutFile(); }

    nelvo::test::WrappedEditorHost wrapped;
    std::unique_ptr<NelvoProcessor>& processor;
    std::unique_ptr<juce::Component> window;
    NelvoEditor* editor = nullptr;
};
