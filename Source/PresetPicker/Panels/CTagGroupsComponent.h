#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TagGroupsChooser;

namespace Nelvo
{
// The tag groups in the tags panel: a header that names the selection while the list is mostly
// hidden, the list, a hint over the empty list and a resizable bottom edge. A double click on
// the header collapses the component to its header and opens it again.
class CTagGroupsComponent : public juce::Component
{
public:
    CTagGroupsComponent(const juce::String& name, TagGroupsChooser* tagGroupsChooser, std::uint8_t headerHeight);
    ~CTagGroupsComponent() override;

    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void resized() override;

    // "Groups" while enough of the list shows, else a summary of the selected groups.
    void updateHeaderText();
    // Counts the group lines again: the hint and the maximum height follow; returns the height
    // that shows every line (at least one) with the header.
    int updateLimits();

    juce::Label headerLabel;
    TagGroupsChooser* tagGroupsChooser;
    juce::Label hintLabel;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableEdgeComponent bottomResizer;
    std::uint8_t headerHeight;
    int expandedHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(CTagGroupsComponent)
};
} // namespace Nelvo
