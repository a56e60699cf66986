#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class CTagGroupsComponent;
class CTagsComponent;

// The first filter panel: the tag groups above, at the height the user gives them, the tags
// below in the rest.
class CFilterTagsPanel : public juce::Component
{
public:
    CFilterTagsPanel(const juce::String& name, CTagGroupsComponent* tagGroupsComponent,
                     CTagsComponent* tagsComponent);
    ~CFilterTagsPanel() override;

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    CTagGroupsComponent* tagGroupsComponent;
    CTagsComponent* tagsComponent;

private:
    JUCE_DECLARE_NON_COPYABLE(CFilterTagsPanel)
};
} // namespace Nelvo
