/*
 * Paints the banks chooser's cells and builds their tooltips. A cell shows an optional colour
 * strip, the name and a right-aligned "V" for virtual banks, i.e. IDs at or above
 * firstVirtualBankId. Tooltips add author, comment and a stamp labelled "Created" for virtual
 * banks and "Imported" for others.
 */
#include "BanksChooser.h"

#include "ChooserCellLayout.h"
#include "ChooserTooltipText.h"

BanksChooser::BanksChooser(std::vector<Nelvo::CDbBank>* rows, const std::set<std::uint64_t>& initialSelection,
                           const std::optional<std::uint64_t>& current)
    : CellTableEx<Nelvo::CDbBank>("BanksChooser", rows, initialSelection, current)
{
}

BanksChooser::~BanksChooser() = default;

bool BanksChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    const auto& bank = (*records)[static_cast<std::size_t>(cell)];
    int strips = 0;
    if (displayColors)
    {
        ChooserCellLayout::paintStrip(g, 0, height, bank.Color);
        strips = ChooserCellLayout::stripWidth;
    }
    g.setFont(12.0f);
    // The same threshold picks the tooltip's stamp label below.
    const bool isVirtual = bank.ID >= firstVirtualBankId;
    const juce::String mark = isVirtual ? "V" : "";
    // Only a virtual bank takes width for the mark; others give the name the full width.
    const int rightWidth = isVirtual ? ChooserCellLayout::textWidth(g, mark) : 0;
    ChooserCellLayout::paintNameAndRightText(g, ChooserCellLayout::fromUtf8(bank.Name), strips, rightWidth,
                                             mark, width, height,
                                             table.findColour(juce::ListBox::textColourId));
    return true;
}

juce::String BanksChooser::getTooltipForCell(int cell)
{
    if (!isValidRow(cell))
        return {};
    const auto& bank = (*records)[static_cast<std::size_t>(cell)];
    std::string text = bank.Name;
    // The row with ID 0 shows its name alone.
    if (bank.ID != 0)
    {
        if (!bank.AuthorName.empty())
            text += "\n\nAuthor:\n" + bank.AuthorName;
        if (!bank.Comment.empty())
            text += "\n\nComment:\n" + bank.Comment;
        text += ChooserTooltipText::stamp(bank.ID >= firstVirtualBankId ? "Created" : "Imported",
                                          bank.ImportUser, bank.ImportedAtLocalTime);
    }
    return ChooserCellLayout::fromUtf8(text);
}
