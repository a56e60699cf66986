/*
 * Lays out the Or/And toggles in a top line that is lineHeight pixels high, with the tags chooser
 * and the hint sharing the area below it. The hint is added hidden and does not take clicks.
 */
#include "CTagsComponent.h"

#include "TagsChooser.h"

namespace Nelvo
{
CTagsComponent::CTagsComponent(const juce::String& name, bool anded, TagsChooser* chooser,
                               std::uint8_t height)
    : juce::Component(name),
      toggles("TagsOrAnd", anded, "Or", "And"),
      tagsChooser(chooser),
      lineHeight(height)
{
    hintLabel.setFont(juce::Font(12.0f));
    hintLabel.setInterceptsMouseClicks(false, true);
    hintLabel.setText("Right click here to add a tag!", juce::dontSendNotification);
    addAndMakeVisible(toggles);
    if (tagsChooser != nullptr)
        addAndMakeVisible(tagsChooser);
    addChildComponent(hintLabel);
}

CTagsComponent::~CTagsComponent() = default;

void CTagsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The toggles are at most 16 pixels high and centred in the top line. A lineHeight of 22
    // places them at y 3.
    const int s = juce::jmin<int>(lineHeight, 16);
    toggles.setBounds(0, (lineHeight - s) / 2, w, s);
    const int m = juce::jmin<int>(h, lineHeight);
    if (tagsChooser != nullptr)
        tagsChooser->setBounds(0, m, w, h - m);
    hintLabel.setBounds(0, m, w, h - m);
}
} // namespace Nelvo
