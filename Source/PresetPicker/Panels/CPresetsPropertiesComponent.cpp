/*
 * Shows the name, comment and rating of the presets handed to setPresets, and tracks whether the
 * user's edits make any control differ from them. setPresets stores the shared values in
 * commonName, commonComment and commonRating (empty where the presets differ), fills the editors
 * and the rating combo box from them, and records each preset's row and ID. Every edit runs
 * editorTextChanged or ratingChanged; these compare all three controls with the shared values and
 * call setChanged only when the changed state flips. getChanges later applies the same comparisons
 * to report only the differing properties, together with the recorded IDs.
 */
#include "CPresetsPropertiesComponent.h"

#include "ComboBoxRatingsItem.h"
#include "MixedText.h"

namespace Nelvo
{
CPresetsPropertiesComponent::CPresetsPropertiesComponent(const std::vector<SRating>* ratingList,
                                                         RatingImages* images)
    : juce::Component("PresetsPropertiesComponent"),
      ratings(ratingList),
      ratingImages(images),
      ratingComboBox(images)
{
    nameLabel.setText("Name", juce::dontSendNotification);
    commentLabel.setText("Comment", juce::dontSendNotification);
    ratingLabel.setText("Rating", juce::dontSendNotification);
    for (auto* label : {&nameLabel, &commentLabel, &ratingLabel})
        label->setBorderSize(juce::BorderSize<int>(0));
    commentEditor.setMultiLine(true, true);
    commentEditor.setReturnKeyStartsNewLine(true);

    // No presets are shown yet, so the list holds only the real ratings and no mixed item.
    fillRatingsComboBox(false);

    // Everything stays disabled until setPresets receives at least one preset.
    setControlsEnabled(false, false);
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &nameLabel, &nameEditor, &commentLabel, &commentEditor, &ratingLabel, &ratingComboBox})
        addAndMakeVisible(control);

    // Each edit compares all controls with the shared values again, so the changed state follows
    // whether any control differs.
    nameEditor.onTextChange = [this] { editorTextChanged(nameEditor); };
    commentEditor.onTextChange = [this] { editorTextChanged(commentEditor); };
    ratingComboBox.onChange = [this] { ratingChanged(); };
}

CPresetsPropertiesComponent::~CPresetsPropertiesComponent() = default;

void CPresetsPropertiesComponent::setControlsEnabled(bool nameEnabled, bool othersEnabled)
{
    nameLabel.setEnabled(nameEnabled);
    nameEditor.setEnabled(nameEnabled);
    commentLabel.setEnabled(othersEnabled);
    commentEditor.setEnabled(othersEnabled);
    ratingLabel.setEnabled(othersEnabled);
    ratingComboBox.setEnabled(othersEnabled);
}

void CPresetsPropertiesComponent::setPresets(const Presets& presets, const std::optional<std::string>& sharedComment)
{
    // The row-to-ID list is rebuilt on every call and is what getChanges returns.
    presetIdsByRow.clear();
    presetIdsByRow.reserve(presets.size());
    if (presets.empty())
    {
        commonName.reset();
        commonComment.reset();
        commonRating.reset();
        nameEditor.setText({}, true);
        commentEditor.setText({}, true);
        // noSelectionId (-2) lies outside the 1..6 range that ratingDiffers accepts, so the empty
        // selection never counts as a change.
        ratingComboBox.setSelectedId(noSelectionId, juce::sendNotificationAsync);
        setControlsEnabled(false, false);
    }
    else
    {
        // The presets are ordered by row, so the first one is the reference that every other
        // preset is compared with.
        const auto& first = *presets.begin()->second;
        commonName = juce::String::fromUTF8(first.Name.c_str());
        commonComment.reset();
        // Whether the comments agree is decided by the caller; this code only takes the result.
        if (sharedComment.has_value())
            commonComment = juce::String::fromUTF8(sharedComment->c_str());
        commonRating = first.Rating;
        for (const auto& [row, preset] : presets)
        {
            presetIdsByRow.emplace_back(row, preset->ID);
            // The loop always runs to the end to collect the IDs, but it stops comparing with one
            // preset or once name and rating both differ. With names "A", "A", "B", commonName is
            // cleared at the third preset.
            if (presets.size() < 2 || (!commonName && !commonRating))
                continue;
            if (commonName && preset->Name != first.Name)
                commonName.reset();
            if (commonRating && preset->Rating != first.Rating)
                commonRating.reset();
        }

        const juce::Colour grey(0xff808080);
        // Where the presets differ, the empty editor shows gMixedText in grey as its hint; where
        // they agree, it shows the shared text with no hint.
        for (auto [editor, common] : {std::pair{&nameEditor, &commonName}, std::pair{&commentEditor, &commonComment}})
        {
            editor->setTextToShowWhenEmpty(common->has_value() ? juce::String() : juce::String(gMixedText), grey);
            editor->setText(common->has_value() ? **common : juce::String(), true);
        }
        // Putting the caret at 0 makes the editor show the start of a long name.
        nameEditor.setCaretPosition(0);

        // Item IDs are rating + 1, so rating 3 selects ID 4. If the mixed item is still present,
        // the list is rebuilt without it before the selection is made.
        if (commonRating.has_value())
        {
            if (ratingComboBox.indexOfItemId(mixedRatingId) >= 0)
                fillRatingsComboBox(true);
            ratingComboBox.setSelectedId(*commonRating + 1, juce::sendNotificationAsync);
        }
        else
        {
            // The mixed item goes in first, at the top (ID 102), and the real ratings are added
            // below it.
            if (ratingComboBox.indexOfItemId(mixedRatingId) < 0)
            {
                ratingComboBox.clear(juce::sendNotificationAsync);
                addRatingItem(mixedRatingId - 1, gMixedText, false);
                fillRatingsComboBox(false);
            }
            ratingComboBox.setSelectedId(mixedRatingId, juce::sendNotificationAsync);
        }
        // The name can be edited only when exactly one preset is shown; comment and rating can be
        // edited for any number.
        setControlsEnabled(presets.size() == 1, true);
    }
    // The new values become the baseline, so any pending change is dropped.
    if (changed)
        setChanged(false);
}

// Empty text matches an absent or empty shared value; other text must equal the shared value. With
// mixed names and an empty editor, nothing differs; once the user types "X", it does.
bool CPresetsPropertiesComponent::textDiffers(const juce::String& text, const std::optional<juce::String>& common)
{
    if (text.isNotEmpty())
        return !common.has_value() || text != *common;
    return common.has_value() && common->isNotEmpty();
}

bool CPresetsPropertiesComponent::ratingDiffers() const
{
    const int id = ratingComboBox.getSelectedId();
    // Only IDs 1..6 (ratings 0..5) are real ratings. The mixed item (102) and noSelectionId are
    // never reported as changes.
    if (id < 1 || id > 6)
        return false;
    // With commonRating 3, ID 4 matches and ID 5 differs. With no shared rating, any real rating
    // differs.
    return !commonRating.has_value() || id - 1 != *commonRating;
}

void CPresetsPropertiesComponent::editorTextChanged(juce::TextEditor& editor)
{
    // Picks the shared value that belongs to the edited editor.
    const auto& common = &editor == &nameEditor ? commonName : commonComment;
    if (textDiffers(editor.getText(), common))
    {
        if (!changed)
            setChanged(true);
        return;
    }
    // The edited text matches again, so the changed state clears only if the other editor and the
    // rating match too.
    auto& other = &editor == &nameEditor ? commentEditor : nameEditor;
    const auto& otherCommon = &editor == &nameEditor ? commonComment : commonName;
    if (changed && !textDiffers(other.getText(), otherCommon) && !ratingDiffers())
        setChanged(false);
}

void CPresetsPropertiesComponent::ratingChanged()
{
    // Mirrors editorTextChanged: a differing rating sets the changed state, and it clears only
    // when both texts match as well.
    if (ratingDiffers())
    {
        if (!changed)
            setChanged(true);
        return;
    }
    if (changed && !textDiffers(nameEditor.getText(), commonName)
        && !textDiffers(commentEditor.getText(), commonComment))
        setChanged(false);
}

const CPresetsPropertiesComponent::PresetIdsByRow&
CPresetsPropertiesComponent::getChanges(std::optional<juce::String>& name, std::optional<juce::String>& comment,
                                        std::optional<std::uint8_t>& rating) const
{
    name.reset();
    comment.reset();
    rating.reset();
    // Text made only of whitespace, or empty text, is reported as an empty string.
    auto blanksToEmpty = [](const juce::String& text)
    { return text.containsOnly(" \t\n\v\f\r") ? juce::String() : text; };
    if (textDiffers(nameEditor.getText(), commonName))
        name = blanksToEmpty(nameEditor.getText());
    if (textDiffers(commentEditor.getText(), commonComment))
        comment = blanksToEmpty(commentEditor.getText());
    // The rating is the item ID minus one, e.g. ID 4 gives 3.
    if (ratingDiffers())
        rating = static_cast<std::uint8_t>(ratingComboBox.getSelectedId() - 1);
    // The reference points at a member, so it changes with the next setPresets.
    return presetIdsByRow;
}

void CPresetsPropertiesComponent::addRatingItem(int rating, const juce::String& text, bool withImage)
{
    juce::PopupMenu::Item item(text);
    // A JUCE ComboBox does not accept item ID 0, so IDs are offset by one: rating 0 becomes ID 1.
    item.itemID = rating + 1;
    item.customComponent = new ComboBoxRatingsItem();
    // The image is added only when asked for, when images exist and when the image is valid;
    // otherwise the row shows its text alone.
    if (withImage && ratingImages != nullptr)
    {
        const auto& image = GetRatingImage(*ratingImages, rating);
        if (image.isValid())
            item.image = std::make_unique<juce::DrawableImage>(image);
    }
    ratingComboBox.getRootMenu()->addItem(std::move(item));
}

void CPresetsPropertiesComponent::fillRatingsComboBox(bool clearFirst)
{
    if (clearFirst)
        ratingComboBox.clear(juce::dontSendNotification);
    // Without a ratings list, the box keeps only what it already holds, such as the mixed item.
    if (ratings == nullptr)
        return;
    // Ratings are added in reverse list order, so the last rating of the list ends up at the top.
    for (auto it = ratings->rbegin(); it != ratings->rend(); ++it)
        addRatingItem(static_cast<int>(it->ID), juce::String::fromUTF8(it->ToString().c_str()), true);
}

void CPresetsPropertiesComponent::paint(juce::Graphics& g)
{
    // Fills with the text editor background so the panel blends with its editors.
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
}

void CPresetsPropertiesComponent::resized()
{
    // Rows of 22, 5, 22, 88, 5 and 22 pixels add up to the 164 of neededHeight.
    auto area = getLocalBounds();
    auto row = area.removeFromTop(22);
    nameLabel.setBounds(row.removeFromLeft(45));
    nameEditor.setBounds(row);
    area.removeFromTop(5);
    row = area.removeFromTop(22);
    commentLabel.setBounds(row.removeFromLeft(60));
    // The comment editor gets its own 88-pixel block below the label row; the rest of the label
    // row stays empty.
    commentEditor.setBounds(area.removeFromTop(88));
    area.removeFromTop(5);
    row = area.removeFromTop(22);
    ratingLabel.setBounds(row.removeFromLeft(60));
    ratingComboBox.setBounds(row);
}
} // namespace Nelvo
