// The plug-in's editor until the control bar arrives: it shows the wrapped plug-in's own editor,
// or the start-up error text when nothing is wrapped.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class NelvoProcessor;

class WrappedPluginEditor : public juce::AudioProcessorEditor
{
public:
    WrappedPluginEditor(NelvoProcessor& processor, bool wrappedHasNoEditor);
    ~WrappedPluginEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged(juce::Component*) override;

private:
    NelvoProcessor& nelvoProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> wrappedEditor;
    juce::String message;
};
