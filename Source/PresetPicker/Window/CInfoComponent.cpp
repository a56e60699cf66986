/*
 * The picker's right-hand info panel. The constructor builds and wires every child, and resized
 * stacks them from the top and the bottom. Button clicks arrive through the onClick lambdas and
 * are routed by buttonClicked to the menu, to applying edits or to the donation question. Apply
 * reads the pending edits from the properties component and writes each changed column to the
 * database through the bar. It then mirrors the new values into the bar's shown preset rows,
 * repaints and refreshes the picker, and feeds the rebuilt rows back into the properties
 * component. The editingAllowed flag gates both the Apply button and the write itself.
 */
#include "CInfoComponent.h"

#include "CPresetFilter.h"
#include "DesktopOpener.h"
#include "DonationUrl.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "IPresetPickerBar.h"
#include "NelvoResources.h"
#include "PickerReadFailure.h"
#include "PresetPicker.h"
#include "QuestionBox.h"
#include "SPluginInfo.h"
#include "CInfoComponentParts.h"

namespace Nelvo
{
CInfoComponent::CInfoComponent(IPresetPickerBar& bar, const SAboutInfo& details,
                               juce::Component* wrappedEditor)
    : pilot(&bar)
{
    // This centred placement is the default. A captured editor snapshot replaces it with a
    // top-centred one.
    wrappedEditorImage.setImagePlacement(juce::RectanglePlacement::centred);
    if (wrappedEditor != nullptr)
        wrappedEditorImage.setImage(snapshotOfWrappedEditor(*wrappedEditor),
                                    juce::RectanglePlacement::xMid | juce::RectanglePlacement::yTop);
    addAndMakeVisible(wrappedEditorImage);

    // The options panel may come back null, so every later use checks for it.
    optionsComponent = makeInfoOptionsComponent(bar, {optionIds.begin(), optionIds.end()});
    propertiesComponent =
        std::make_unique<CPresetsPropertiesComponent>(&bar.GetRatings(), &bar.GetRatingImages());
    selectionGroup.setText(selectionTitle(0));
    // The panel starts with an empty selection and no shared comment, matching the "No preset
    // selected" title.
    propertiesComponent->setPresets({}, std::nullopt);
    // Each edit reports whether anything differs from the stored values, and that decides whether
    // Apply is enabled.
    propertiesComponent->onChanged = [this](bool changed) { setApplyButtonEnabled(changed); };

    optionsGroup.setText("Options");
    moreGroup.setText("More");
    menuButton.setButtonText("Menu");
    applyButton.setButtonText("Apply");
    // Apply starts disabled until the properties component reports a change.
    applyButton.setEnabled(false);

    if (optionsComponent != nullptr)
        addAndMakeVisible(*optionsComponent);
    addAndMakeVisible(optionsGroup);
    addAndMakeVisible(menuButton);
    addAndMakeVisible(moreGroup);
    addAndMakeVisible(*propertiesComponent);
    addAndMakeVisible(applyButton);
    addAndMakeVisible(selectionGroup);

    wrappedNameLabels[0].setText(details.wrappedDescription.name, juce::dontSendNotification);
    wrappedNameLabels[1].setText(details.wrappedDescription.manufacturerName, juce::dontSendNotification);
    for (auto& label : wrappedNameLabels)
    {
        label.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(label);
    }

    creditsLabel.setFont(juce::Font(12.0f));
    creditsLabel.setInterceptsMouseClicks(false, false);
    creditsLabel.setJustificationType(juce::Justification::centred);
    creditsLabel.setColour(juce::Label::textColourId, juce::Colour(0xffff0000));
    creditsLabel.setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    creditsLabel.setText(juce::String("Powered by ") + juce::SystemStats::getJUCEVersion() + "\r\n" + "Enabled by SQLite" + "\r\n"
                             + "Inspired by a synthesizer" + "\r\n" + "and its preset librarian",
                         juce::dontSendNotification);
    addAndMakeVisible(creditsLabel);

    const auto gif = juce::ImageCache::getFromMemory(NelvoResources::Donate_gif, NelvoResources::Donate_gifSize);
    // One GIF serves every button state. It keeps the button's size and preserves its proportions.
    donateButton.setImages(false, false, true, gif, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    addAndMakeVisible(donateButton);

    // The clicks reach buttonClicked through these lambdas, not through a registered listener.
    donateButton.onClick = [this] { buttonClicked(&donateButton); };
    menuButton.onClick = [this] { buttonClicked(&menuButton); };
    applyButton.onClick = [this] { buttonClicked(&applyButton); };
}

CInfoComponent::~CInfoComponent()
{
    // If the alert window is already gone, the SafePointer yields null, and deleting null does
    // nothing.
    delete donationQuestion.getComponent();
}

juce::String CInfoComponent::selectionTitle(std::size_t count)
{
    if (count == 0)
        return "No preset selected";
    // For example, 1 gives "1 selected preset" and 3 gives "3 selected presets".
    return juce::String(static_cast<juce::uint64>(count)) + " selected preset" + (count > 1 ? "s" : "");
}

void CInfoComponent::setApplyButtonEnabled(bool enabled)
{
    // A change can only enable Apply while editing is allowed.
    applyButton.setEnabled(enabled && editingAllowed);
}

void CInfoComponent::setEditingAllowed(bool allowed)
{
    editingAllowed = allowed;
    propertiesComponent->setEnabled(allowed);
    // Allowing editing again does not re-enable Apply. That waits for the next change report.
    if (!allowed)
        applyButton.setEnabled(false);
}

void CInfoComponent::showPresets(const CPresetsPropertiesComponent::Presets& presets,
                                 const std::optional<std::string>& sharedComment)
{
    selectionGroup.setText(selectionTitle(presets.size()));
    propertiesComponent->setPresets(presets, sharedComment);
}

void CInfoComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void CInfoComponent::resized()
{
    auto area = getLocalBounds();
    // The parts above stack downward to 353 pixels: 100 + 22 + 22 + 15 + 120 + 10 + 64.
    wrappedEditorImage.setBounds(area.removeFromTop(100).reduced(10));
    wrappedNameLabels[0].setBounds(area.removeFromTop(22));
    wrappedNameLabels[1].setBounds(area.removeFromTop(22));
    area.removeFromTop(15);
    // With optionRows 4, the options group is 40 + 20 * 4 = 120 tall. The panel inside is inset 20
    // at the top and bottom for the group's frame.
    const auto options = area.removeFromTop(40 + 20 * optionRows).reduced(5, 0);
    optionsGroup.setBounds(options);
    if (optionsComponent != nullptr)
        optionsComponent->setBounds(options.reduced(7, 20));
    area.removeFromTop(10);
    const auto more = area.removeFromTop(64).reduced(5, 0);
    moreGroup.setBounds(more);
    // The button keeps the fixed x of 15. Its height is the group's 64 minus 40, which gives 24,
    // clamped to 0..24 when the group is shorter.
    menuButton.setBounds(15, more.getY() + 20, 55, juce::jlimit(0, 24, more.getHeight() - 40));

    // The parts below stack upward to 363 pixels: 10 + 27 + 88 + 238. Together with the upper 353
    // this makes the 716 of fullHeight.
    area.removeFromBottom(10);
    donateButton.setBounds(area.removeFromBottom(27));
    creditsLabel.setBounds(area.removeFromBottom(88));
    const auto selection = area.removeFromBottom(238).reduced(5, 0);
    selectionGroup.setBounds(selection);
    // The properties component takes its needed height from the 198 pixels inside the group, then
    // a 10-pixel gap, then Apply.
    auto inside = selection.reduced(10, 20);
    propertiesComponent->setBounds(inside.removeFromTop(CPresetsPropertiesComponent::neededHeight));
    inside.removeFromTop(10);
    applyButton.setBounds(inside.removeFromLeft(55));
}

void CInfoComponent::buttonClicked(juce::Button* button)
{
    if (button == &menuButton)
        showMenu();
    else if (button == &applyButton)
        applyChanges();
    else if (button == &donateButton)
        askForDonation();
}

void CInfoComponent::showMenu()
{
    juce::PopupMenu menu;
    auto* commands = &pilot->GetCommandManager();
    // The commands are added by ID from the bar's command manager, which supplies their names,
    // keys and enabled state. The menu opens asynchronously under the button.
    menu.addCommandItem(commands, 221);
    menu.addSeparator();
    for (const juce::CommandID id : {201, 202, 203, 204})
        menu.addCommandItem(commands, id);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&menuButton).withStandardItemHeight(20));
}

void CInfoComponent::applyChanges()
{
    std::optional<juce::String> newName, newComment;
    std::optional<std::uint8_t> newRating;
    // getChanges fills only the values that were edited and returns the shown (row, ID) pairs.
    const auto shown = propertiesComponent->getChanges(newName, newComment, newRating);
    if (!editingAllowed || shown.empty() || (!newName && !newComment && !newRating))
        return;

    // A set removes duplicate IDs. Its size is the count in the log text, so 3 IDs read as "3
    // presets".
    std::set<long long> ids;
    for (const auto& [row, id] : shown)
        ids.insert(id);
    auto& list = pilot->GetShownPresets();
    // A row outside the bar's shown list gives an empty name rather than an out-of-range read.
    auto nameAt = [&list](long long row)
    {
        return row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)].Name
                                                                        : std::string();
    };
    const std::string oldName = nameAt(shown.begin()->first);
    auto& db = pilot->GetDb();
    const auto instance = pilot->GetInstance();
    const std::string n = std::to_string(ids.size());
    auto log = [instance](bool ok, const std::string& text)
    { ok ? LogVerbose(text.c_str(), instance) : LogError(text.c_str(), instance); };

    bool renamed = false, commented = false, rated = false;
    std::string shownName = oldName;
    if (newName)
    {
        const std::string name = newName->toStdString();
        DbError error;
        // The name is written for the first (smallest) ID of the set only.
        renamed = db.UpdateTextColumn("Presets", "Name", std::string_view(name), {*ids.begin()}, error,
                                      SlotUpdatePresetName, "ID");
        log(renamed, renamed ? "Successfully renamed preset from '" + oldName + "' to '" + name + "'."
                             : "Renaming preset '" + oldName + "' to '" + name
                                   + "' failed with the following error: " + error.ToString());
        if (renamed)
            shownName = name;
    }
    if (newComment)
    {
        const std::string comment = newComment->toStdString();
        DbError error;
        commented = db.UpdateTextColumn("Presets", "Comment", std::string_view(comment), ids, error,
                                        SlotUpdatePresetComment, "ID");
        const std::string subject = ids.size() == 1 ? "preset '" + shownName + "'" : n + " presets";
        log(commented, commented ? "Successfully changed the comment for " + subject + "."
                                 : "Changing the comment for " + subject
                                       + " failed with the following error: " + error.ToString());
    }
    if (newRating)
    {
        const std::string ratingText = SRating(*newRating).ToString();
        DbError error;
        rated = db.UpdateUInt8Column("Presets", "Rating", newRating, ids, error, "ID");
        const std::string subject = ids.size() == 1 ? "preset '" + shownName + "'" : n + " presets";
        log(rated, rated ? "Successfully changed the rating for " + subject + " to '" + ratingText + "'."
                         : "Changing the rating for " + subject + " to '" + ratingText
                               + "' failed with the following error: " + error.ToString());
    }

    // The bar's shown rows take the written values directly, so the list repaints without a
    // database reread.
    if (renamed || rated)
    {
        for (const auto& [row, id] : shown)
        {
            if (row < 0 || static_cast<std::size_t>(row) >= list.size())
                continue;
            auto& preset = list[static_cast<std::size_t>(row)];
            if (renamed)
                preset.Name = newName->toStdString();
            if (rated)
                preset.Rating = *newRating;
        }
        pilot->RepaintPresetRowsInPicker(ids);
        if (renamed)
            pilot->ShowCurrentPresetName();
        if (rated)
            pilot->UpdateRatingCounts();
    }

    CPresetsPropertiesComponent::Presets rebuilt;
    rebuilt.reserve(shown.size());
    for (const auto& [row, id] : shown)
    {
        // Rows that no longer exist in the shown list are dropped from the rebuilt selection.
        if (row < 0 || static_cast<std::size_t>(row) >= list.size())
            continue;
        // The rebuilt entries point into the bar's list, so they reflect the values just written.
        rebuilt.emplace_back(row, &list[static_cast<std::size_t>(row)]);
    }
    // The comment as written, else as the file holds it (one that cannot be read is shown as not
    // shared, and the failure is logged).
    std::optional<std::string> sharedComment;
    if (commented)
        sharedComment = newComment->toStdString();
    else
    {
        std::vector<long long> shownIds;
        shownIds.reserve(rebuilt.size());
        for (const auto& [row, preset] : rebuilt)
            shownIds.push_back(preset->ID);
        DbError error;
        if (!db.SelectSharedComment(NelvoDb::WeighPresetIds(shownIds), sharedComment, error))
            LogPickerReadFailure(instance, "CInfoComponent::applyChanges", "SelectSharedComment", error);
    }
    // This also resets the title to the rebuilt count and the properties to the stored values,
    // which clears the pending changes.
    showPresets(rebuilt, sharedComment);
}

void CInfoComponent::askForDonation()
{
    QuestionBox::Ask({"Want to support " + GetPluginInfo().productName + "?",
                      juce::String("Do you want to support this project by donating something?") + "\r\n"
                          + "Note: If you click 'Yes' your default browser will be openend - internet "
                            "connection is needed.",
                      "Yes", "No"},
                     juce::MessageBoxIconType::QuestionIcon, &donateButton, donationQuestion,
                     [panel = juce::Component::SafePointer<CInfoComponent>(this)](bool yes)
                     { donationAlertClosed(yes, panel); });
}

void CInfoComponent::donationAlertClosed(bool yes, juce::Component::SafePointer<CInfoComponent> panel)
{
    // The page opens only on "Yes" and only while the panel still exists.
    if (yes && panel != nullptr)
        DesktopOpener::OpenWebPage(gDonationUrl);
}
} // namespace Nelvo
