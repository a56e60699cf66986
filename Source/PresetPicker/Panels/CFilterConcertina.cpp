/*
 * Stacks the four filter panels in a juce::ConcertinaPanel, in a fixed order. Each panel has a
 * header size and a maximum height counted in lines. The tags panel's maximum follows its content:
 * updateTagsPanelMaximumSize counts the tag rows and adds the tag-groups area. setPanelSizes
 * refreshes that maximum before applying the heights. The tag-groups sub-component is reached
 * through getTagsPanel, which checks that the first panel really is a CFilterTagsPanel.
 */
#include "CFilterConcertina.h"

#include "CFilterTagsPanel.h"
#include "CTagGroupsComponent.h"
#include "CTagsComponent.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

namespace Nelvo
{
CFilterConcertina::CFilterConcertina(juce::Component* tagsPanel, juce::Component* ratingPanel,
                                     juce::Component* searchPanel, juce::Component* banksAuthorsPanel,
                                     std::uint8_t header, std::uint8_t line)
    : headerSize(header),
      lineHeight(line)
{
    // Maximum heights are counted in lines. For example, with a lineHeight of 22 the tags panel
    // may grow to 484 pixels and the rating panel to 44.
    const std::pair<juce::Component*, int> panels[] = {{tagsPanel, 22 * lineHeight},
                                                       {ratingPanel, 2 * lineHeight},
                                                       {searchPanel, lineHeight},
                                                       {banksAuthorsPanel, 22 * lineHeight}};
    for (const auto& [panel, maximum] : panels)
    {
        if (panel == nullptr)
            continue;
        // Each panel is appended (-1) without being owned (false). Null panels are skipped, so the
        // remaining panels move up in position.
        addPanel(-1, panel, false);
        setPanelHeaderSize(panel, headerSize);
        setMaximumPanelSize(panel, maximum);
    }
}

CFilterConcertina::~CFilterConcertina() = default;

CFilterTagsPanel* CFilterConcertina::getTagsPanel() const
{
    // dynamic_cast gives null when the first panel is not a CFilterTagsPanel, for example when no
    // tags panel was given.
    return getNumPanels() > 0 ? dynamic_cast<CFilterTagsPanel*>(getPanel(0)) : nullptr;
}

void CFilterConcertina::setPanelSizes(int tags, int rating, int search, int banksAuthors)
{
    // The tags maximum is brought up to date first, so the tags height is checked against the
    // current tag count.
    updateTagsPanelMaximumSize(false);
    const int heights[] = {tags, rating, search, banksAuthors};
    // From the last panel to the first: each change is taken up by the panels above it, so
    // heights that fill the column come back exactly.
    for (int i = juce::jmin(getNumPanels(), 4); --i >= 0;)
        setPanelSize(getPanel(i), heights[i], false);
}

void CFilterConcertina::updateTagsPanelMaximumSize(bool countTagGroups)
{
    auto* panel = getTagsPanel();
    if (panel == nullptr || panel->tagGroupsComponent == nullptr || panel->tagsComponent == nullptr)
        return;
    auto& groups = *panel->tagGroupsComponent;
    if (countTagGroups)
        groups.updateLimits();

    auto& tags = *panel->tagsComponent;
    int tagLines = 0;
    int cellHeight = 22;
    if (tags.tagsChooser != nullptr)
    {
        // Columns are clamped to at least 1 so that the division below never divides by zero.
        const int columns = juce::jmax(1, tags.tagsChooser->getTable().getColumnCount());
        // Rounds up. For example, 10 tags in 4 columns give (10 + 3) / 4 = 3 lines.
        tagLines = (static_cast<int>(tags.tagsChooser->getRecords().size()) + columns - 1) / columns;
        cellHeight = tags.tagsChooser->getTable().getCellHeight();
    }
    const bool groupsListed =
        groups.tagGroupsChooser != nullptr && !groups.tagGroupsChooser->getRecords().empty();
    // The hint shows only when tag groups are listed but no tag line exists.
    tags.hintLabel.setVisible(groupsListed && tagLines == 0);
    // At least one tag line is always reserved. With 3 lines of 22, a tags lineHeight of 22 and a
    // tag-groups maximum of 100, the maximum is 66 + 22 + 100 = 188.
    setMaximumPanelSize(panel, juce::jmax(tagLines, 1) * cellHeight + tags.lineHeight
                                   + groups.constrainer.getMaximumHeight());
}

void CFilterConcertina::updateTagGroupsHeaderText()
{
    if (auto* panel = getTagsPanel(); panel != nullptr && panel->tagGroupsComponent != nullptr)
        panel->tagGroupsComponent->updateHeaderText();
}

void CFilterConcertina::paint(juce::Graphics& g)
{
    // The area not covered by panels gets the list box background colour.
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}
} // namespace Nelvo
