#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// The "Legal" page: the VST trademark line and the licences of the libraries the plug-in links,
// in a read-only text editor.
class LegalComponent : public juce::Component
{
public:
    LegalComponent();
    ~LegalComponent() override;

    static juce::String Text();

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor text;
};
} // namespace Nelvo
