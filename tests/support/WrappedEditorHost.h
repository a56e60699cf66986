// The plug-in's processor and editor in this process, around a plug-in of the caller's choice:
// the processor is made as a host makes it (beside a test program it finds nothing to wrap), then
// given a copy of the plug-in in a temporary folder, loaded through JUCE's VST hosting, with its
// file locations there. The editor comes from the processor, as the host's would. HOME points
// into the temporary folder while the object lives. This thread must be JUCE's message thread.
#pragma once

#include "TempFolder.h"
#include "JuceHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

class NelvoProcessor;
class NelvoEditor;

namespace nelvo::test
{
class WrappedEditorHost
{
public:
    // pluginPath null: nothing wrapped (the processor keeps its start-up error).
    explicit WrappedEditorHost(const char* pluginPath, const juce::String& name = "Fixture");
    ~WrappedEditorHost();

    // The editor the processor makes (owned by the caller, deleted before this object).
    NelvoEditor* CreateEditor();
    juce::File LayoutFile() const;
    bool Loaded() const;

    JuceHost host;
    TempFolder temp;
    juce::File folder = temp.root();
    std::string pluginCopy;
    std::unique_ptr<NelvoProcessor> processor;

private:
    std::string oldHome;
};

// The window a host gives the editor (not yet on the desktop); it follows the editor's size.
class EditorHostWindow : public juce::Component
{
public:
    explicit EditorHostWindow(juce::Component& editor);
    ~EditorHostWindow() override;
    void paint(juce::Graphics& g) override;
    void childBoundsChanged(juce::Component* child) override;

private:
    juce::Component& content;
};
} // namespace nelvo::test
