#pragma once

#include "CPresetsPropertiesComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

class IPresetPickerBar;
struct SAboutInfo;

namespace Nelvo
{
// The picker's right panel: a picture of the wrapped plug-in's editor, its name and maker, the
// options, a "Menu" of the bar's general commands and, at the bottom, the selected presets'
// properties with "Apply", the credits and "Donate". "Apply" writes the edited name, comment and
// rating into the presets database, logs each outcome and shows the presets as they now are.
class CInfoComponent : public juce::Component, public juce::Button::Listener
{
public:
    // The option ids of the options group, and how many of them make a row.
    static constexpr std::array<std::uint8_t, 6> optionIds{3, 4, 8, 7, 2, 6};
    static constexpr int optionRows = 4;
    // The height the panel needs to show everything.
    static constexpr int fullHeight = 716;

    CInfoComponent(IPresetPickerBar& pilot, const SAboutInfo& details, juce::Component* wrappedEditor);
    ~CInfoComponent() override;

    virtual void setApplyButtonEnabled(bool enabled);
    // The selection title: "No preset selected" or n + " selected preset" (+ "s").
    static juce::String selectionTitle(std::size_t count);
    // In the internal bank view the programs are no database rows: no editing, no "Apply".
    void setEditingAllowed(bool allowed);
    // Shows presets (row -> preset) with the selection title and the comment that all of them
    // share (none when their comments differ); editing as allowed.
    void showPresets(const CPresetsPropertiesComponent::Presets& presets,
                     const std::optional<std::string>& sharedComment);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    IPresetPickerBar* pilot;
    juce::ImageComponent wrappedEditorImage;
    juce::Label wrappedNameLabels[2];
    juce::GroupComponent optionsGroup;
    // The bar's options panel for optionIds; empty until the bar offers one.
    std::unique_ptr<juce::Component> optionsComponent;
    juce::GroupComponent moreGroup;
    juce::TextButton menuButton;
    juce::GroupComponent selectionGroup;
    std::unique_ptr<CPresetsPropertiesComponent> propertiesComponent;
    juce::TextButton applyButton;
    juce::Label creditsLabel;
    juce::ImageButton donateButton{"Donate"};

private:
    void applyChanges();
    void showMenu();
    void askForDonation();
    static void donationAlertClosed(bool yes, juce::Component::SafePointer<CInfoComponent> panel);

    bool editingAllowed = true;
    // The open donation question; it closes with the panel.
    juce::Component::SafePointer<juce::AlertWindow> donationQuestion;

    JUCE_DECLARE_NON_COPYABLE(CInfoComponent)
};
} // namespace Nelvo
