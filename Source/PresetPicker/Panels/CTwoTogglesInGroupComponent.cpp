/*
 * Two toggle buttons share radio group 1, so switching one on switches the other off. The
 * constructor turns on the one chosen by secondOn, and because radio buttons are not switched off
 * by a click, exactly one stays on afterwards.
 */
#include "CTwoTogglesInGroupComponent.h"

namespace Nelvo
{
CTwoTogglesInGroupComponent::CTwoTogglesInGroupComponent(const juce::String& name, bool secondOn,
                                                         const juce::String& firstText,
                                                         const juce::String& secondText)
    : juce::Component(name),
      firstToggle(firstText),
      secondToggle(secondText)
{
    firstToggle.setName(firstText);
    secondToggle.setName(secondText);
    firstToggle.setClickingTogglesState(true);
    secondToggle.setClickingTogglesState(true);
    firstToggle.setRadioGroupId(1);
    secondToggle.setRadioGroupId(1);
    if (secondOn)
        secondToggle.setToggleState(true, juce::sendNotification);
    else
        firstToggle.setToggleState(true, juce::sendNotification);
    addAndMakeVisible(firstToggle);
    addAndMakeVisible(secondToggle);
}

CTwoTogglesInGroupComponent::~CTwoTogglesInGroupComponent() = default;

void CTwoTogglesInGroupComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The first toggle is at most 45 pixels wide. A width of 120 gives 45 and 75; a width of 30
    // gives 30 and 0.
    const int t = juce::jmin(w, 45);
    firstToggle.setBounds(0, 0, t, h);
    secondToggle.setBounds(t, 0, w - t, h);
}
} // namespace Nelvo
