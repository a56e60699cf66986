// The plug-in's editor: the control bar above (or beside) the wrapped plug-in's own editor, or
// JUCE's generic editor for a wrapped plug-in without one, or the start-up error text when
// nothing could be wrapped. It follows the wrapped editor's size, takes the bar's colours from a
// picture of the wrapped editor when no layout file could be read, and shows the wrapped
// plug-in's program changes on the bar.
#pragma once

#include "AppearsOnScreenDetector.h"
#include "CAutoColourAttempts.h"
#include "NelvoPilot.h"
#include "EditorRoute.h"
#include "PluginReportRouter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class NelvoProcessor;

class NelvoEditor : public juce::AudioProcessorEditor,
                    public EditorRoute::IEditor,
                    public juce::Timer,
                    public Nelvo::AppearsOnScreenDetector
{
public:
    using ChangeDetails = juce::AudioProcessorListener::ChangeDetails;

    NelvoEditor(NelvoProcessor& processor, bool wrappedHasNoEditor);
    ~NelvoEditor() override;

    // The factory the processor calls (NelvoProcessor::SetEditorFactory).
    static juce::AudioProcessorEditor* Create(NelvoProcessor& processor, bool wrappedHasNoEditor);

    void paint(juce::Graphics& g) override;
    // Message thread (the one route from the plug-in and the host, EditorRoute): program
    // and parameter-information changes of the wrapped plug-in, the host's program changes and
    // state restores.
    void wrappedPluginChanged(const ChangeDetails& details) override;
    void hostProgramChanged(int program) override;
    void hostStateRestored() override;
    void timerCallback() override;
    void appearedOnScreen() override;

    void handleProcessorChanges(const ChangeDetails& details);
    void followWrappedEditor(bool force);

    juce::Component* GetWrappedEditor() const { return wrappedEditor.get(); }
    NelvoPilot& GetPilot() { return pilot; }
    bool IsAutoLayoutPending() const { return autoLayoutPending; }

    // What takes the picture of the wrapped editor for the automatic colours (tests replace it).
    std::function<juce::Image(juce::Component&)> takeSnapshot;

private:
    void layoutPilotAndWrappedEditor(int w, int h);
    // Places the bar by its bounds and sizes the editor around the wrapped editor's size; the
    // wrapped editor moves to its place when asked.
    void placeBarAndWrappedEditor(bool moveWrappedEditor);
    // The bar's automatic layout for the stored size.
    void fitControlsToWidth();
    void finishConstruction();
    void computeAutomaticColours();
    // After the host changed the program or restored a state.
    void rereadWrappedValues();

    NelvoProcessor& nelvoProcessor;
    const bool wrappedHasNoEditor;
    std::unique_ptr<juce::Component> wrappedEditor;
    NelvoPilot pilot;
    juce::Rectangle<int> pilotBounds;
    bool autoLayoutPending = false;
    CAutoColourAttempts colourAttempts;
    juce::String startUpError;
};
