#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// Two exclusive toggles side by side (radio group 1): the Or/And switch of a filter panel.
class CTwoTogglesInGroupComponent : public juce::Component
{
public:
    CTwoTogglesInGroupComponent(const juce::String& name, bool secondOn, const juce::String& firstText,
                                const juce::String& secondText);
    ~CTwoTogglesInGroupComponent() override;

    // The first toggle takes at most 45 pixels, the second the rest.
    void resized() override;

    juce::ToggleButton firstToggle;
    juce::ToggleButton secondToggle;

private:
    JUCE_DECLARE_NON_COPYABLE(CTwoTogglesInGroupComponent)
};
} // namespace Nelvo
