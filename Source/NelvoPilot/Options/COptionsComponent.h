#pragma once

#include "CDbTagGroup.h"
#include "IOptionChangedListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class COptions;
class NelvoPilot;

namespace Nelvo
{
// A panel of controls that edit the options record: one row per known id of the list it is given,
// in list order. Every panel listens to the options record, so a change made anywhere shows in
// every open panel. Message thread only.
//
// Ids: 1 tool tips on the bar, 2 info tips, 3 maintenance mode, 6 log window, 8 counters (toggles),
// 9 the colour-bar source (label and combo box), 10 the button that opens the bar's reveal menu.
// Any other id makes no row.
class COptionsComponent : public juce::Component, public IOptionChangedListener
{
public:
    enum Id : std::uint8_t
    {
        ToolTipsOnBar = 1,
        InfoTips = 2,
        MaintenanceMode = 3,
        ShowLogWindow = 6,
        ShowCounters = 8,
        ColorBarSource = 9,
        Reveal = 10
    };

    // The lists the bar's panel and the picker's information panel show.
    static std::vector<std::uint8_t> BarIds() { return {4, 1, 2, 8, 9}; }
    static std::vector<std::uint8_t> PickerIds() { return {3, 4, 8, 7, 2, 6}; }

    COptionsComponent(COptions& options, NelvoPilot& bar, std::vector<std::uint8_t> ids);
    ~COptionsComponent() override;

    // (Re)fills the colour-bar source's choices: "No colors", the named tag groups, "Author",
    // "Bank". A source that is no longer among them falls back to "Category" when listed, else to
    // "Author", and every listener of the options record learns of the change.
    void fillColorBarsComboBox(const std::vector<CDbTagGroup>& tagGroups);

    void optionChanged(std::uint8_t code) override;
    void controlClicked(juce::Button* button);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The rows shown, in order (for the owner and tests).
    const std::vector<std::uint8_t>& ShownIds() const { return shown; }
    juce::ToggleButton& Toggle(std::uint8_t id);
    juce::ComboBox& ColorBarCombo() { return colorBarCombo; }
    juce::TextButton& RevealButton() { return revealButton; }

private:
    static bool Known(std::uint8_t id);
    void comboChanged();
    bool* OptionOf(std::uint8_t id) const;
    std::uint8_t CodeOf(std::uint8_t id) const;

    juce::ToggleButton toolTipsToggle{"Show tool tips on 'Pilot'?"};
    juce::ToggleButton infoTipsToggle{"Show info tips?"};
    juce::ToggleButton maintenanceToggle{"Maintenance mode?"};
    juce::ToggleButton logWindowToggle{"Show log window?"};
    juce::ToggleButton countersToggle{"Show counters?"};
    juce::Label colorBarLabel{{}, "Show color bars for:"};
    juce::ComboBox colorBarCombo;
    juce::TextButton revealButton{"Reveal in file explorer"};

    COptions& options;
    NelvoPilot& bar;
    std::vector<std::uint8_t> ids;
    std::vector<std::uint8_t> shown;
};
} // namespace Nelvo
