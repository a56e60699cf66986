#pragma once

#include "CChooserOptionDisplayCounts.h"
#include "CDbTagGroup.h"
#include "CellTableEx.h"

// The tag groups: a colour strip place, the name and, with counts shown, the number of tags.
// Built-in groups are painted a little darker, selected groups in cadet blue. A lone selected
// group can be dragged (to re-order the groups).
class TagGroupsChooser : public CellTableEx<Nelvo::CDbTagGroup>, public Nelvo::CChooserOptionDisplayCounts
{
public:
    TagGroupsChooser(std::vector<Nelvo::CDbTagGroup>* rows,
                     const std::set<std::uint64_t>& initialSelection = {},
                     const std::optional<std::uint64_t>& current = {});
    ~TagGroupsChooser() override;

    juce::Colour getCellBackgroundColour(int cell) override;
    juce::Colour getSelectedCellBackgroundColour(int cell) override;
    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::var getDragSourceDescriptionForCells(const std::set<std::size_t>& cells) override;
    juce::String getTooltipForCell(int cell) override;
};
