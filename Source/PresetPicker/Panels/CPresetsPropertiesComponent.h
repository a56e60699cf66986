#pragma once

#include "CContentComponent.h"
#include "CDbPreset.h"
#include "ComboBoxRatings.h"
#include "RatingImages.h"
#include "SRating.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nelvo
{
// Name, comment and rating of the presets selected in the picker, for editing. With several
// presets each control shows the shared value or, where the presets differ, "mixed"; the name is
// editable only for one preset. The panel keeps the values it was given and reports through
// onChanged whether a control now differs from them. It never touches the database.
class CPresetsPropertiesComponent : public juce::Component, public CContentComponent
{
public:
    // Row index in the bar's current preset list with that list's preset, ascending by row (a
    // whole library is selected at once, so no tree of nodes and no copies of the presets: the
    // panel reads them only while setPresets runs).
    using Presets = std::vector<std::pair<long long, const CDbPreset*>>;
    // Row index -> preset ID, ascending by row.
    using PresetIdsByRow = std::vector<std::pair<long long, long long>>;

    static constexpr int mixedRatingId = 102;
    static constexpr int noSelectionId = -2;
    static constexpr int neededHeight = 164;

    // Both are the control bar's and outlive the panel.
    CPresetsPropertiesComponent(const std::vector<SRating>* ratings, RatingImages* ratingImages);
    ~CPresetsPropertiesComponent() override;

    // The presets with the comment that all of them share, or none when their comments differ.
    void setPresets(const Presets& presets, const std::optional<std::string>& sharedComment);
    // The properties the user changed, with their new values (texts of blanks only become
    // empty); returns the shown presets' IDs by row.
    const PresetIdsByRow& getChanges(std::optional<juce::String>& name,
                                              std::optional<juce::String>& comment,
                                              std::optional<std::uint8_t>& rating) const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const std::vector<SRating>* ratings;
    RatingImages* ratingImages;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::Label commentLabel;
    juce::TextEditor commentEditor;
    juce::Label ratingLabel;
    ComboBoxRatings ratingComboBox;
    std::optional<juce::String> commonName;
    std::optional<juce::String> commonComment;
    std::optional<std::uint8_t> commonRating;
    PresetIdsByRow presetIdsByRow;

private:
    void addRatingItem(int rating, const juce::String& text, bool withImage);
    void fillRatingsComboBox(bool clearFirst);
    void editorTextChanged(juce::TextEditor& editor);
    void ratingChanged();
    static bool textDiffers(const juce::String& text, const std::optional<juce::String>& common);
    bool ratingDiffers() const;
    void setControlsEnabled(bool nameEnabled, bool othersEnabled);

    JUCE_DECLARE_NON_COPYABLE(CPresetsPropertiesComponent)
};
} // namespace Nelvo
