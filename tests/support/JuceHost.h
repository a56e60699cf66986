// Loads a VST 2.4 plug-in through JUCE's own VST hosting (juce::VSTPluginFormat, compiled with
// the project's ABI header): a second host beside the raw one.
//
//   nelvo::test::JuceHost host;     // holds JUCE's GUI initialiser (this thread = message thread)
//   juce::String error;
//   auto instance = host.load (path, error);   // null on failure, error says why
//   instance->prepareToPlay (44100.0, 512); ...
//
// Works without a display for plug-ins whose editor is not opened. Instances must be deleted
// before the JuceHost.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace nelvo::test
{

class JuceHost
{
public:
    JuceHost();
    ~JuceHost();

    // A plug-in description for a .so path: format "VST", file = the path, name = file name.
    static juce::PluginDescription describe(const juce::String& path);

    // Creates the instance synchronously (on this thread, which must be the message thread).
    std::unique_ptr<juce::AudioPluginInstance> load(const juce::String& path, juce::String& error,
                                                    double sampleRate = 44100.0, int blockSize = 512);

    juce::AudioPluginFormatManager& formatManager() { return formats; }

private:
    struct PrepareX11
    {
        PrepareX11();
    } prepareX11; // first: before JUCE opens its display
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;
};

// The wrapped AEffect of a JUCE-hosted VST 2 instance (AudioPluginInstance::getExtensions),
// or null. The pointer is a Vst2::AEffect* of JUCE (the same ABI as AEffect).
void* getAEffect(juce::AudioPluginInstance& instance);

// "in: 2 (Stereo) / out: 2 (Stereo)" style text of an instance's main buses.
juce::String describeBuses(juce::AudioPluginInstance& instance);

} // namespace nelvo::test
