#pragma once

#include "CChooserOptionDisplayColors.h"
#include "CDbPreset.h"
#include "CDbTagGroup.h"
#include "CellTableEx.h"
#include "RatingImages.h"

#include <cstdint>
#include <map>
#include <string>

namespace Nelvo
{
class NelvoDb;
}

// The presets list: the presets of the database that pass the picker's filters or, in the
// internal bank view, the wrapped plug-in's own programs (ID 0). Each cell shows a colour bar
// for the colour-bar option, the name with the simple-search text highlighted, and the rating's
// heart or, for a program, its number. The tool tip lists the preset's tags by group, its authors
// and banks, its comment and who imported it when, read from the database each time. A status
// bar lies over the bottom edge.
class PresetsChooser : public CellTableEx<Nelvo::CDbPreset>, public Nelvo::CChooserOptionDisplayColors
{
public:
    // The colour-bar maps of the control bar: preset ID to the ID of the item that colours it,
    // and item ID to the item's colour (only items that have one).
    using PresetColorItems = std::map<long long, long long>;
    using ItemColors = std::map<long long, juce::Colour>;

    PresetsChooser(std::uint16_t instanceNumber, const juce::String& name,
                   std::vector<Nelvo::CDbPreset>* rows, const std::set<std::uint64_t>& initialSelection,
                   const std::optional<std::uint64_t>& current, Nelvo::NelvoDb* db,
                   const std::vector<Nelvo::CDbTagGroup>* tagGroups, const PresetColorItems* presetColorItems,
                   const ItemColors* itemColors, Nelvo::RatingImages* ratingImages, bool displayColors);
    ~PresetsChooser() override;

    // Sets searchText and searchTextLower (A to Z lowered) together.
    void setSearchText(const std::string& text);

    void resized() override;
    bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected) override;
    juce::var getDragSourceDescriptionForCells(const std::set<std::size_t>& cells) override;
    juce::String getTooltipForCell(int cell) override;

    std::uint16_t instanceNumber;
    juce::Label statusBar;
    // The simple-search text as typed (UTF-8), and with A to Z lowered.
    std::string searchText;
    std::string searchTextLower;

private:
    juce::Colour getColourBarColour(long long presetId) const;
    void paintSearchMatches(juce::Graphics& g, const std::string& name, int stripsWidth, int height) const;

    const PresetColorItems* presetColorItems;
    const ItemColors* itemColors;
    Nelvo::RatingImages* ratingImages;
    Nelvo::NelvoDb* db;
    const std::vector<Nelvo::CDbTagGroup>* tagGroups;
};
