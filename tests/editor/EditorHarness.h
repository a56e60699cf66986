// The plug-in's editor in this process, around a real processor: the processor is made as the
// host makes it (it finds nothing to wrap beside a test program), then given a fixture plug-in
// copied into a temporary folder, loaded through JUCE's VST hosting, with file locations there.
// The editor comes from the processor (createEditorIfNeeded) and shows in a top-level window.
#pragma once

#include "JuceHost.h"
#include "NelvoEditor.h"
#include "NelvoProcessor.h"
#include "TempFolder.h"

#include <memory>
#include <string>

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
    // The layout file of the wrapper copy.
    juce::File LayoutFile() const;

    nelvo::test::JuceHost host;
    TempFolder folder;
    std::string pluginCopy;
    std::unique_ptr<NelvoProcessor> processor;
    std::unique_ptr<juce::Component> window;
    NelvoEditor* editor = nullptr;

private:
    std::string oldHome;
};
