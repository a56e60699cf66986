#pragma once

#include "CChooserOptionDisplayColors.h"
#include "CChooserOptionDisplayCounts.h"
#include "CDbAuthor.h"
#include "CellTableEx.h"

// The authors: with colour bars by authors a colour strip, the name and, with counts shown, the
// numbers of banks and presets ("2/37").
class AuthorsChooser : public CellTableEx<Nelvo::CDbAuthor>,
                       public Nelvo::CChooserOptionDisplayColors,
                       public Nelvo::CChooserOptionDisplayCounts
{
public:
    AuthorsChooser(std::vector<Nelvo::CDbAuthor>* rows, const std::set<std::uint64_t>& initialSelection = {},
                   const std::optional<std::uint64_t>& current = {});
    ~AuthorsChooser() override;

    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::String getTooltipForCell(int cell) override;
};
