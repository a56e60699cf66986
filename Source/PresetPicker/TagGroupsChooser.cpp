/*
 * Paints the tag-group rows, colours their backgrounds, offers a single group for dragging and
 * builds each tool tip from the group's own fields. Painting uses the shared cell layout helpers,
 * so the strip, the name and the count line up the same way as in the other choosers.
 */
#include "TagGroupsChooser.h"

#include "ChooserCellLayout.h"
#include "ChooserTooltipText.h"

TagGroupsChooser::TagGroupsChooser(std::vector<Nelvo::CDbTagGroup>* rows,
                                   const std::set<std::uint64_t>& initialSelection,
                                   const std::optional<std::uint64_t>& current)
    : CellTableEx<Nelvo::CDbTagGroup>("Tag groups", rows, initialSelection, current)
{
}

TagGroupsChooser::~TagGroupsChooser() = default;

juce::Colour TagGroupsChooser::getCellBackgroundColour(int cell)
{
    const auto colour = findColour(juce::ListBox::backgroundColourId);
    // A negative ID marks a built-in group, which gets the darkened background. Invalid rows fall
    // back to the plain list colour.
    return isValidRow(cell) && (*records)[static_cast<std::size_t>(cell)].ID < 0
               ? ChooserCellLayout::darkenForBuiltIn(colour)
               : colour;
}

juce::Colour TagGroupsChooser::getSelectedCellBackgroundColour(int cell)
{
    return juce::Colour(0xff5f9ea0);
}

bool TagGroupsChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    const auto& group = (*records)[static_cast<std::size_t>(cell)];
    ChooserCellLayout::paintStrip(g, 0, height, group.Color);
    g.setFont(11.0f);
    // With counts off, both the text and its width are empty or zero, so the name may use the
    // whole width after the strip.
    const juce::String count = displayCounts ? juce::String(group.TagsCount) : juce::String();
    const int rightWidth = displayCounts ? ChooserCellLayout::textWidth(g, count) : 0;
    ChooserCellLayout::paintNameAndRightText(g, ChooserCellLayout::fromUtf8(group.Name),
                                             ChooserCellLayout::stripWidth, rightWidth, count, width, height,
                                             table.findColour(juce::ListBox::textColourId));
    return true;
}

juce::var TagGroupsChooser::getDragSourceDescriptionForCells(const std::set<std::size_t>& cells)
{
    // Only a single group can be dragged. For a multiple selection the result is an empty var,
    // which offers nothing to drag.
    if (cells.size() != 1)
        return {};
    juce::var description;
    // The description is an array holding the row index, not the group ID.
    description.append(static_cast<juce::int64>(*cells.begin()));
    return description;
}

juce::String TagGroupsChooser::getTooltipForCell(int cell)
{
    if (!isValidRow(cell))
        return {};
    const auto& group = (*records)[static_cast<std::size_t>(cell)];
    std::string text = group.Name + "\n\nNo of tags:\n" + std::to_string(group.TagsCount);
    // Only groups with a positive ID get the "Created" stamp, so built-in groups (negative IDs)
    // show just the name and tag count.
    if (group.ID > 0)
        text += ChooserTooltipText::stamp("Created", group.CreateUser, group.CreatedAtLocalTime);
    return ChooserCellLayout::fromUtf8(text);
}
