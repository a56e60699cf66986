#pragma once

#include "CChooserOptionDisplayColors.h"
#include "CDbBank.h"
#include "CellTableEx.h"

// The banks: with colour bars by banks a colour strip, the name and, for a bank made in the
// picker ('virtual', ID above 100000), the mark "V".
class BanksChooser : public CellTableEx<Nelvo::CDbBank>, public Nelvo::CChooserOptionDisplayColors
{
public:
    static constexpr long long firstVirtualBankId = 100001;

    BanksChooser(std::vector<Nelvo::CDbBank>* rows, const std::set<std::uint64_t>& initialSelection = {},
                 const std::optional<std::uint64_t>& current = {});
    ~BanksChooser() override;

    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::String getTooltipForCell(int cell) override;
};
