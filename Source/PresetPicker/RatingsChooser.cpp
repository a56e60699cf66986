/*
 * Paints the ratings list and builds its tool tips. Each row draws its heart image at the left
 * and, while counts are shown, its preset count at the right edge.
 */
#include "RatingsChooser.h"

#include "ChooserCellLayout.h"

RatingsChooser::RatingsChooser(std::vector<Nelvo::SRating>* rows,
                               const std::set<std::uint64_t>& initialSelection,
                               const std::optional<std::uint64_t>& current)
    : CellTableEx<Nelvo::SRating>("Rating", rows, initialSelection, current)
{
}

RatingsChooser::~RatingsChooser() = default;

bool RatingsChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    // The cell is not range-checked here, so the table must only ask to paint rows that exist.
    const auto& rating = (*records)[static_cast<std::size_t>(cell)];
    g.setFont(12.0f);
    if (displayCounts)
    {
        const juce::String count(rating.PresetsCount);
        // The count is drawn right-aligned by hand: it is measured first and then placed 2 pixels
        // in from the right edge.
        const int rightWidth = ChooserCellLayout::textWidth(g, count);
        g.setColour(table.findColour(juce::ListBox::textColourId));
        g.drawText(count, width - rightWidth - 2, 0, rightWidth, height, juce::Justification::centredLeft,
                   false);
    }
    // The rating's ID selects the heart image, cast to a byte. Without the images only the count
    // is drawn.
    if (ratingImages != nullptr)
        ChooserCellLayout::paintRatingImage(
            g, Nelvo::GetRatingImage(*ratingImages, static_cast<juce::uint8>(rating.ID)), 2, height);
    return true;
}

juce::String RatingsChooser::getTooltipForCell(int cell)
{
    // The tool tip is the rating's own text form, converted from UTF-8.
    if (!isValidRow(cell))
        return {};
    return ChooserCellLayout::fromUtf8((*records)[static_cast<std::size_t>(cell)].ToString());
}
