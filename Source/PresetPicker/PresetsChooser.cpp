/*
 * A cell table of presets. Each cell is painted with an optional colour strip, highlights for
 * search matches, the name, and at the right either a program number or a rating image; a status
 * strip runs along the bottom. Tool tips are built on demand from the preset's tags, authors,
 * banks and extra info, read from the database; a failed read is logged, its section is left out,
 * and the other reads still run. Presets with ID 0 get a number instead of a rating, a
 * background-coloured strip and no tool tip. The search text is kept with a lowercased copy, so
 * matching ignores case while painting still tells exact-case matches apart.
 */
#include "PresetsChooser.h"

#include "AsciiLower.h"
#include "ChooserCellLayout.h"
#include "ChooserTooltipText.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PickerReadFailure.h"

#include <map>
#include <vector>

namespace
{
// Appends one list of a tool tip: "\n\n" + heading ("s" for more than one) + ":", then each name
// on a line of its own, the lines before it ended with a comma.
void appendList(std::string& text, const std::string& heading, const std::vector<std::string>& names)
{
    text += "\n\n" + heading + (names.size() > 1 ? "s" : "") + ":";
    for (const auto& name : names)
    {
        // Only the heading ends in ':', so the first name gets no comma. Heading "Bank" with "A"
        // and "B" gives "\n\nBanks:\nA,\nB".
        if (text.back() != ':')
            text += ",";
        text += "\n" + name;
    }
}
} // namespace

PresetsChooser::PresetsChooser(std::uint16_t instance, const juce::String& name,
                               std::vector<Nelvo::CDbPreset>* rows,
                               const std::set<std::uint64_t>& initialSelection,
                               const std::optional<std::uint64_t>& current, Nelvo::NelvoDb* database,
                               const std::vector<Nelvo::CDbTagGroup>* groups,
                               const PresetColorItems* colorItems, const ItemColors* colors,
                               Nelvo::RatingImages* images, bool showColors)
    : CellTableEx<Nelvo::CDbPreset>(name, rows, initialSelection, current),
      instanceNumber(instance),
      statusBar("PresetChooserStatusBar", "Yes, well - I'm supposed to be a status bar..."),
      presetColorItems(colorItems),
      itemColors(colors),
      ratingImages(images),
      db(database),
      tagGroups(groups)
{
    displayColors = showColors;
    addAndMakeVisible(statusBar);
    statusBar.setInterceptsMouseClicks(false, false);
    statusBar.setBorderSize({0, 2, 0, 2});
    statusBar.setJustificationType(juce::Justification::centredLeft);
    // The status text uses the list's outline colour.
    statusBar.setColour(juce::Label::textColourId, findColour(juce::ListBox::outlineColourId));
}

PresetsChooser::~PresetsChooser() = default;

void PresetsChooser::setSearchText(const std::string& text)
{
    searchText = text;
    // The text is lowercased once here rather than for every painted cell.
    searchTextLower = Nelvo::AsciiLower(text);
}

void PresetsChooser::resized()
{
    // The status bar is a strip as high as a scroll bar along the bottom edge; the cells end above
    // it, so that its text never covers the last row.
    const int height = juce::jmin(getHeight(), table.getViewport().getScrollBarThickness());
    // A height of 300 with a scroll bar 8 pixels thick gives the table 292 pixels and the bar the
    // last 8, with a font of 6.4.
    table.setBounds(0, 0, getWidth(), getHeight() - height);
    statusBar.setBounds(0, getHeight() - height, getWidth(), height);
    // A font as tall as the bar would cut its descenders: the text takes four fifths of it.
    statusBar.setFont(juce::Font(0.8f * static_cast<float>(juce::jmax(1, height))));
}

juce::Colour PresetsChooser::getColourBarColour(long long presetId) const
{
    // ID 0, or a missing map, falls through to the background colour.
    if (presetId != 0 && presetColorItems != nullptr && itemColors != nullptr)
    {
        // There are two lookups: preset ID to colour item, then colour item to colour.
        const auto item = presetColorItems->find(presetId);
        if (item != presetColorItems->end())
        {
            const auto colour = itemColors->find(item->second);
            if (colour != itemColors->end())
                return colour->second;
        }
    }
    // An empty-looking strip: the table's background.
    return findColour(juce::ListBox::backgroundColourId);
}

void PresetsChooser::paintSearchMatches(juce::Graphics& g, const std::string& name, int stripsWidth,
                                        int height) const
{
    const std::string lower = Nelvo::AsciiLower(name);
    std::vector<std::size_t> positions;
    // Each search restarts one byte past the previous hit, so overlapping matches are found too:
    // "aa" in "aaa" is found at 0 and at 1.
    for (auto p = lower.find(searchTextLower); p != std::string::npos; p = lower.find(searchTextLower, p + 1))
        positions.push_back(p);

    for (const auto p : positions)
    {
        // The mark's x position is the width of the bytes before the match; the length is capped
        // so the slice stays inside the name.
        const int before =
            ChooserCellLayout::textWidth(g, juce::String::fromUTF8(name.data(), static_cast<int>(p)));
        const auto length = juce::jmin(searchText.size(), name.size() - p);
        const int match = ChooserCellLayout::textWidth(
            g, juce::String::fromUTF8(name.data() + p, static_cast<int>(length)));
        // An exact-case match and a match in another case get different mark colours.
        const bool sameCase = name.compare(p, searchText.size(), searchText) == 0;
        g.setColour(findColour(sameCase ? Nelvo::NelvoLookAndFeel::presetNameMarkColourId
                                        : Nelvo::NelvoLookAndFeel::presetNameOtherMarkColourId));
        // The mark starts after the strip and leaves 4 pixels free at top and bottom.
        g.fillRect(stripsWidth + before + 1, 4, match + 1, height - 8);
    }
}

bool PresetsChooser::paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
{
    const auto& preset = (*records)[static_cast<std::size_t>(cell)];
    int strips = 0;
    if (displayColors)
    {
        ChooserCellLayout::paintStrip(g, 0, height, getColourBarColour(preset.ID));
        // The name starts after the strip.
        strips = ChooserCellLayout::stripWidth;
    }
    g.setFont(12.0f);

    // A program of the wrapped plug-in shows its number, a rated preset its heart.
    juce::String number;
    int rightWidth = 0;
    if (preset.ID == 0)
    {
        // The number counts from one: cell 0 shows "1".
        number = juce::String(cell + 1);
        rightWidth = ChooserCellLayout::textWidth(g, number);
    }
    else if (preset.Rating != 0)
    {
        rightWidth = ChooserCellLayout::ratingImageWidth;
    }

    // The marks are painted before the name, so the text is drawn over them.
    if (!searchText.empty())
        paintSearchMatches(g, preset.Name, strips, height);

    ChooserCellLayout::paintNameAndRightText(g, ChooserCellLayout::fromUtf8(preset.Name), strips, rightWidth,
                                             number, width, height,
                                             table.findColour(juce::ListBox::textColourId));

    // The heart is drawn 2 pixels in from the right edge, in the width reserved above.
    if (preset.ID != 0 && preset.Rating != 0 && ratingImages != nullptr)
        ChooserCellLayout::paintRatingImage(g, Nelvo::GetRatingImage(*ratingImages, preset.Rating),
                                            width - ChooserCellLayout::ratingImageWidth - 2, height);
    return true;
}

juce::var PresetsChooser::getDragSourceDescriptionForCells(const std::set<std::size_t>& cells)
{
    // The drag description is the selected cell indexes as 64-bit values, ascending in set order.
    juce::Array<juce::var> indexes;
    for (const auto cell : cells)
        indexes.add(static_cast<juce::int64>(cell));
    return indexes;
}

juce::String PresetsChooser::getTooltipForCell(int cell)
{
    if (!isValidRow(cell))
        return {};
    const auto& preset = (*records)[static_cast<std::size_t>(cell)];
    if (preset.ID == 0)
        return {};

    const long long presetId = preset.ID;
    std::string text = preset.Name;
    // With the database closed, each query is skipped and its list stays empty, so the tool tip is
    // just the name.
    const auto isOpen = [this] { return db != nullptr && db->Handle != nullptr; };
    const auto logFailure = [this](const char* operation, const DbError& error)
    { LogPickerReadFailure(instanceNumber, "PresetsChooser::getTooltipForCell", operation, error); };

    DbError error;
    std::vector<Nelvo::CDbTagForPreset> tags;
    if (isOpen() && !db->SelectTagsForPreset(presetId, tags, error))
    {
        logFailure("SelectTagsForPreset", error);
    }
    else if (!tags.empty() && tagGroups != nullptr)
    {
        // By group name in byte order; tags of groups that are not in the list are left out.
        std::map<std::string, std::vector<std::string>> tagsByGroup;
        for (const auto& tag : tags)
            for (const auto& group : *tagGroups)
                if (group.ID == tag.TagGroupID)
                {
                    // The break files each tag only under the first group with its ID.
                    tagsByGroup[group.Name].push_back(tag.Name);
                    break;
                }
        for (const auto& [groupName, names] : tagsByGroup)
            appendList(text, groupName, names);
    }

    // The error is cleared before each read so an earlier failure does not carry over.
    error = {};
    std::vector<Nelvo::CDbAuthorForPreset> authors;
    if (isOpen() && !db->SelectAuthorsForPreset(presetId, authors, error))
    {
        logFailure("SelectAuthorsForPreset", error);
    }
    else if (!authors.empty())
    {
        std::vector<std::string> names;
        for (const auto& author : authors)
            names.push_back(author.Name);
        // "Author" becomes "Authors" when there is more than one.
        appendList(text, "Author", names);
    }

    error = {};
    std::vector<Nelvo::CDbBankForPreset> banks;
    if (isOpen() && !db->SelectBanksForPreset(presetId, banks, error))
    {
        logFailure("SelectBanksForPreset", error);
    }
    else if (!banks.empty())
    {
        std::vector<std::string> names;
        for (const auto& bank : banks)
            names.push_back(bank.Name);
        appendList(text, "Bank", names);
    }

    error = {};
    Nelvo::AdditionalPresetInfo info;
    // If the info read fails, both the comment and the import stamp are left out.
    if (isOpen())
    {
        if (!db->GetAdditionalPresetInfo(presetId, info, error))
        {
            logFailure("GetAdditionalPresetInfo", error);
        }
        else
        {
            if (!info.Comment.empty())
                text += "\n\nComment:\n" + info.Comment;
            // The stamp built by ChooserTooltipText::stamp from the import user and time is added
            // even when there is no comment.
            text += ChooserTooltipText::stamp("Imported", info.ImportUser, info.ImportedAtLocalTime);
        }
    }
    // The UTF-8 text is converted to a juce::String once, at the end.
    return ChooserCellLayout::fromUtf8(text);
}
