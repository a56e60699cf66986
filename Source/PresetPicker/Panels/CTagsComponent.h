#pragma once

#include "CTwoTogglesInGroupComponent.h"

#include <cstdint>

class TagsChooser;

namespace Nelvo
{
// The tags panel's lower part: the Or/And switch above the tags list, and a hint over the empty
// list.
class CTagsComponent : public juce::Component
{
public:
    CTagsComponent(const juce::String& name, bool anded, TagsChooser* tagsChooser, std::uint8_t lineHeight);
    ~CTagsComponent() override;

    void resized() override;

    CTwoTogglesInGroupComponent toggles;
    TagsChooser* tagsChooser;
    std::uint8_t lineHeight;
    juce::Label hintLabel;

private:
    JUCE_DECLARE_NON_COPYABLE(CTagsComponent)
};
} // namespace Nelvo
