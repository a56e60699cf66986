/*
 * Paints the tag rows, colours built-in tags darker, decides when a tag may be dragged and writes
 * tool tips that name the tag's group. The group name is looked up in the tag-group rows that the
 * container hands over, and a missing lookup falls back to a placeholder rather than failing.
 */
#include "TagsChooser.h"

#include "ChooserCellLayout.h"
#include "ChooserTooltipText.h"

TagsChooser::TagsChooser(std::vector<Nelvo::CDbTag>* rows, const std::set<std::uint64_t>& initialSelection,
                         const std::optional<std::uint64_t>& current)
    : CellTableEx<Nelvo::CDbTag>("Tags", rows, initialSelection, current)
{
}

TagsChooser::~TagsChooser() = default;

juce::Colour TagsChooser::getCellBackgroundColour(int cell)
{
    const auto colour = findColour(juce::ListBox::backgroundColourId);
    return isValidRow(cell) && (*records)[static_cast<std::size_t>(cell)].ID < 0
               ? ChooserCellLayout::darkenForBuiltIn(colour)
               : colour;
}

bool TagsChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    const auto& tag = (*records)[static_cast<std::size_t>(cell)];
    // The group's colour strip is always drawn at x 0. The tag's own strip follows it only with
    // colour bars on, which doubles the offset where the name starts.
    ChooserCellLayout::paintStrip(g, 0, height, tag.TagGroupColor);
    int strips = ChooserCellLayout::stripWidth;
    if (displayColors)
    {
        ChooserCellLayout::paintStrip(g, ChooserCellLayout::stripWidth, height, tag.Color);
        strips += ChooserCellLayout::stripWidth;
    }
    g.setFont(12.0f);
    const juce::String count = displayCounts ? juce::String(tag.PresetsCount) : juce::String();
    const int rightWidth = displayCounts ? ChooserCellLayout::textWidth(g, count) : 0;
    ChooserCellLayout::paintNameAndRightText(g, ChooserCellLayout::fromUtf8(tag.Name), strips, rightWidth,
                                             count, width, height,
                                             table.findColour(juce::ListBox::textColourId));
    return true;
}

juce::var TagsChooser::getDragSourceDescriptionForCells(const std::set<std::size_t>& cells)
{
    // Dragging needs exactly one tag group selected, a single cell, an index inside the rows and a
    // tag whose ID is not 0. If any check fails, the empty var offers no drag.
    if (!oneTagGroupSelected || cells.size() != 1 || *cells.begin() >= records->size()
        || (*records)[*cells.begin()].ID == 0)
        return {};
    juce::var description;
    description.append(static_cast<juce::int64>(*cells.begin()));
    return description;
}

juce::String TagsChooser::getTooltipForCell(int cell)
{
    if (!isValidRow(cell))
        return {};
    const auto& tag = (*records)[static_cast<std::size_t>(cell)];
    // The placeholder stays when there are no tag-group rows or none has the tag's group ID.
    std::string groupName = "???";
    if (tagGroups != nullptr)
    {
        // A linear search that stops at the first group whose ID matches.
        for (const auto& group : *tagGroups)
        {
            if (group.ID == tag.TagGroupID)
            {
                groupName = group.Name;
                break;
            }
        }
    }
    std::string text =
        tag.Name + "\n\nTag group:\n" + groupName + "\n\nNo of presets:\n" + std::to_string(tag.PresetsCount);
    // As with groups, only tags with a positive ID show who created them and when.
    if (tag.ID > 0)
        text += ChooserTooltipText::stamp("Created", tag.CreateUser, tag.CreatedAtLocalTime);
    return ChooserCellLayout::fromUtf8(text);
}
