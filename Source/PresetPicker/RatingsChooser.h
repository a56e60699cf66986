#pragma once

#include "CChooserOptionDisplayCounts.h"
#include "CellTableEx.h"
#include "RatingImages.h"
#include "SRating.h"

// The six ratings: the heart of each rating and, with counts shown, its number of presets.
class RatingsChooser : public CellTableEx<Nelvo::SRating>, public Nelvo::CChooserOptionDisplayCounts
{
public:
    RatingsChooser(std::vector<Nelvo::SRating>* rows, const std::set<std::uint64_t>& initialSelection = {},
                   const std::optional<std::uint64_t>& current = {});
    ~RatingsChooser() override;

    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::String getTooltipForCell(int cell) override;

    // The control bar's rating images (not owned); a slot is loaded when first drawn.
    Nelvo::RatingImages* ratingImages = nullptr;
};
