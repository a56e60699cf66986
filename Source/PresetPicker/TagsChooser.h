#pragma once

#include "CChooserOptionDisplayColors.h"
#include "CChooserOptionDisplayCounts.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "CellTableEx.h"

// The tags: the group's colour strip, with colour bars by tags also the tag's own, the name and,
// with counts shown, the number of presets. Built-in tags are painted a little darker. A lone
// selected real tag can be dragged while exactly one tag group is selected.
class TagsChooser : public CellTableEx<Nelvo::CDbTag>,
                    public Nelvo::CChooserOptionDisplayColors,
                    public Nelvo::CChooserOptionDisplayCounts
{
public:
    TagsChooser(std::vector<Nelvo::CDbTag>* rows, const std::set<std::uint64_t>& initialSelection = {},
                const std::optional<std::uint64_t>& current = {});
    ~TagsChooser() override;

    juce::Colour getCellBackgroundColour(int cell) override;
    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::var getDragSourceDescriptionForCells(const std::set<std::size_t>& cells) override;
    juce::String getTooltipForCell(int cell) override;

    // Exactly one tag group is selected in the picker's filter.
    bool oneTagGroupSelected = false;
    // The rows of the tag-group container (not owned), for the group names of the tool tips.
    const std::vector<Nelvo::CDbTagGroup>* tagGroups = nullptr;
};
