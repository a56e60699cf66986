/*
 * Splits the tags filter panel vertically. The tag-groups component keeps its own position and
 * height and only takes the panel's width. The tags component fills whatever remains below it.
 * Both children are only pointed to, and either may be null.
 */
#include "CFilterTagsPanel.h"

#include "CTagGroupsComponent.h"
#include "CTagsComponent.h"

namespace Nelvo
{
CFilterTagsPanel::CFilterTagsPanel(const juce::String& name, CTagGroupsComponent* groups, CTagsComponent* tags)
    : juce::Component(name),
      tagGroupsComponent(groups),
      tagsComponent(tags)
{
    if (tagGroupsComponent != nullptr)
        addAndMakeVisible(tagGroupsComponent);
    if (tagsComponent != nullptr)
        addAndMakeVisible(tagsComponent);
}

CFilterTagsPanel::~CFilterTagsPanel() = default;

void CFilterTagsPanel::resized()
{
    if (tagGroupsComponent == nullptr)
        return;
    // Only the width changes here. The groups' height is left to the groups component itself.
    tagGroupsComponent->setBounds(tagGroupsComponent->getX(), tagGroupsComponent->getY(), getWidth(),
                                  tagGroupsComponent->getHeight());
    // Called explicitly, because a change of the panel's height alone leaves the groups' bounds
    // unchanged and would otherwise not relay the tags.
    childBoundsChanged(tagGroupsComponent);
}

void CFilterTagsPanel::childBoundsChanged(juce::Component* child)
{
    if (child != tagGroupsComponent || tagGroupsComponent == nullptr || tagsComponent == nullptr)
        return;
    // Clamped to the panel height. For example, a 200 panel with 80 of groups gives tags at y 80
    // with height 120, and 250 of groups gives the tags height 0.
    const int b = juce::jmin(getHeight(), tagGroupsComponent->getHeight());
    tagsComponent->setBounds(0, b, getWidth(), getHeight() - b);
}
} // namespace Nelvo
