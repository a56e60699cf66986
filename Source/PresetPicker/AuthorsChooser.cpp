/*
 * Paints the authors chooser's cells and builds their tooltips from the rows reached through
 * records. A cell shows a colour strip when displayColors is set, the name, and with displayCounts
 * the banks and presets counts right-aligned. Tooltips add the full name, company, comment and a
 * creation stamp, except for the row with ID 0.
 */
#include "AuthorsChooser.h"

#include "ChooserCellLayout.h"
#include "ChooserTooltipText.h"

AuthorsChooser::AuthorsChooser(std::vector<Nelvo::CDbAuthor>* rows,
                               const std::set<std::uint64_t>& initialSelection,
                               const std::optional<std::uint64_t>& current)
    : CellTableEx<Nelvo::CDbAuthor>("AuthorsChooser", rows, initialSelection, current)
{
}

AuthorsChooser::~AuthorsChooser() = default;

bool AuthorsChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    const auto& author = (*records)[static_cast<std::size_t>(cell)];
    // The strip width becomes the name's left offset, so without colours the name starts at x 0.
    int strips = 0;
    if (displayColors)
    {
        ChooserCellLayout::paintStrip(g, 0, height, author.Color);
        strips = ChooserCellLayout::stripWidth;
    }
    g.setFont(12.0f);
    const juce::String counts =
        displayCounts ? juce::String(author.BanksCount) + "/" + juce::String(author.PresetsCount)
                      : juce::String();
    // Width is measured only when counts are shown, so without them the name gets the whole cell.
    const int rightWidth = displayCounts ? ChooserCellLayout::textWidth(g, counts) : 0;
    ChooserCellLayout::paintNameAndRightText(g, ChooserCellLayout::fromUtf8(author.Name), strips, rightWidth,
                                             counts, width, height,
                                             table.findColour(juce::ListBox::textColourId));
    return true;
}

juce::String AuthorsChooser::getTooltipForCell(int cell)
{
    if (!isValidRow(cell))
        return {};
    const auto& author = (*records)[static_cast<std::size_t>(cell)];
    std::string text = author.Name;
    // The row with ID 0 shows its name alone.
    if (author.ID != 0)
    {
        std::string fullName;
        // Joins the non-empty parts with single spaces: "Ann", "" and "Lee" give "Ann Lee".
        for (const std::string* part : {&author.FirstName, &author.MiddleName, &author.LastName})
            if (!part->empty())
                fullName += (fullName.empty() ? "" : " ") + *part;
        if (!fullName.empty())
            text += "\n\nFull name:\n" + fullName;
        if (!author.Company.empty())
            text += "\n\nCompany:\n" + author.Company;
        if (!author.Comment.empty())
            text += "\n\nComment:\n" + author.Comment;
        // The stamp is appended last, after any comment.
        text += ChooserTooltipText::stamp("Created", author.CreateUser, author.CreatedAtLocalTime);
    }
    return ChooserCellLayout::fromUtf8(text);
}
