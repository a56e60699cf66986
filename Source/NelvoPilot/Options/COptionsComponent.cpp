/*
 * Shows a column of option controls chosen by an ID list: toggles for boolean options, a combo box
 * for the colour-bar source, and a button that opens the reveal menu. Changes made by the user go
 * to COptions::ChangeOption with the option's code. The component also listens to the same
 * COptions, so changes made elsewhere come back through optionChanged and update the controls
 * without notifying them. The combo box stays empty until fillColorBarsComboBox fills it with the
 * current tag groups.
 */
#include "COptionsComponent.h"

#include "COptions.h"
#include "NelvoPilot.h"
#include "PilotCommands.h"

namespace Nelvo
{
namespace
{
constexpr int kRowHeight = 20;
constexpr int kLabelWidth = 140;
constexpr int kComboWidth = 120;
constexpr int kRevealWidth = 160;
} // namespace

COptionsComponent::COptionsComponent(COptions& optionsRecord, NelvoPilot& controlBar, std::vector<std::uint8_t> list)
    : options(optionsRecord),
      bar(controlBar),
      ids(std::move(list))
{
    setName("Options");
    for (const auto id : ids)
    {
        // Unknown IDs are dropped; shown keeps the rest in list order, which is also the row order
        // in resized.
        if (!Known(id))
            continue;
        shown.push_back(id);
        if (id == ColorBarSource)
        {
            colorBarCombo.onChange = [this] { comboChanged(); };
            addAndMakeVisible(colorBarLabel);
            addAndMakeVisible(colorBarCombo);
        }
        else if (id == Reveal)
        {
            revealButton.onClick = [this] { controlClicked(&revealButton); };
            addAndMakeVisible(revealButton);
        }
        else
        {
            auto& toggle = Toggle(id);
            // Each toggle starts from the option's current value without firing onClick.
            toggle.setToggleState(*OptionOf(id), juce::dontSendNotification);
            toggle.onClick = [this, &toggle] { controlClicked(&toggle); };
            addAndMakeVisible(toggle);
        }
    }
    // Added only once; the destructor removes it, so options never calls this component after it
    // is destroyed.
    if (!options.listeners.contains(this))
        options.listeners.add(this);
}

COptionsComponent::~COptionsComponent()
{
    options.listeners.removeAllInstancesOf(this);
}

bool COptionsComponent::Known(std::uint8_t id)
{
    switch (id)
    {
        case ToolTipsOnBar:
        case InfoTips:
        case MaintenanceMode:
        case ShowLogWindow:
        case ShowCounters:
        case ColorBarSource:
        case Reveal: return true;
        default: return false;
    }
}

juce::ToggleButton& COptionsComponent::Toggle(std::uint8_t id)
{
    // Called only with toggle IDs; any other ID falls to the counters toggle.
    switch (id)
    {
        case ToolTipsOnBar: return toolTipsToggle;
        case InfoTips: return infoTipsToggle;
        case MaintenanceMode: return maintenanceToggle;
        case ShowLogWindow: return logWindowToggle;
        default: return countersToggle;
    }
}

bool* COptionsComponent::OptionOf(std::uint8_t id) const
{
    // Null for the combo box and reveal IDs, which no caller passes here.
    switch (id)
    {
        case ToolTipsOnBar: return &options.toolTipsOnBar;
        case InfoTips: return &options.infoTips;
        case MaintenanceMode: return &options.maintenanceMode;
        case ShowLogWindow: return &options.showLogWindow;
        case ShowCounters: return &options.showCounters;
        default: return nullptr;
    }
}

// Maps this component's IDs to COptions codes; Reveal has no option and gets 0.
std::uint8_t COptionsComponent::CodeOf(std::uint8_t id) const
{
    switch (id)
    {
        case ToolTipsOnBar: return COptions::ToolTipsOnBar;
        case InfoTips: return COptions::InfoTips;
        case MaintenanceMode: return COptions::MaintenanceMode;
        case ShowLogWindow: return COptions::ShowLogWindow;
        case ShowCounters: return COptions::ShowCounters;
        case ColorBarSource: return COptions::ColorBarSource;
        default: return 0;
    }
}

void COptionsComponent::controlClicked(juce::Button* button)
{
    if (button == &revealButton)
    {
        PilotCommands::CreateMenu(bar.commandManager, PilotCommands::RevealMenuItems())
            .showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&revealButton).withStandardItemHeight(20));
        return;
    }
    for (const auto id : shown)
    {
        // Finds the clicked toggle among those shown and stores its new state under its option
        // code.
        if (id == ColorBarSource || id == Reveal || &Toggle(id) != button)
            continue;
        options.ChangeOption(*OptionOf(id), button->getToggleState(), CodeOf(id));
        return;
    }
}

void COptionsComponent::comboChanged()
{
    const int selected = colorBarCombo.getSelectedId();
    // ID 0 means nothing is selected, e.g. while the list is being rebuilt, and changes nothing.
    if (selected != 0)
        options.ChangeOption(options.colorBarSource, static_cast<std::int32_t>(selected), COptions::ColorBarSource);
}

void COptionsComponent::fillColorBarsComboBox(const std::vector<CDbTagGroup>& tagGroups)
{
    colorBarCombo.clear(juce::dontSendNotification);
    colorBarCombo.addItem("No colors", COptions::colorBarNone);
    bool separated = false;
    for (const auto& group : tagGroups)
    {
        // Groups without a name or with ID 0 are left out, and the separator is added only once a
        // group is listed.
        if (group.Name.empty() || group.ID == 0)
            continue;
        if (!separated)
        {
            colorBarCombo.addSeparator();
            separated = true;
        }
        colorBarCombo.addItem(juce::String::fromUTF8(group.Name.c_str()), static_cast<int>(group.ID));
    }
    colorBarCombo.addSeparator();
    colorBarCombo.addItem("Author", COptions::colorBarAuthors);
    colorBarCombo.addItem("Bank", COptions::colorBarBanks);

    auto listed = [this](int id)
    {
        for (int i = 0; i < colorBarCombo.getNumItems(); ++i)
            if (colorBarCombo.getItemId(i) == id)
                return true;
        return false;
    };
    if (listed(options.colorBarSource))
    {
        colorBarCombo.setSelectedId(options.colorBarSource, juce::dontSendNotification);
        return;
    }
    // A source that is no longer listed falls back to -1 if the list holds it, otherwise to
    // authors. The synchronous notification makes comboChanged store the same fallback a second
    // time.
    const std::int32_t fallback = listed(-1) ? -1 : COptions::colorBarAuthors;
    options.ChangeOption(options.colorBarSource, fallback, COptions::ColorBarSource);
    colorBarCombo.setSelectedId(fallback, juce::sendNotificationSync);
}

void COptionsComponent::optionChanged(std::uint8_t code)
{
    if (code == COptions::ColorBarSource)
    {
        // Updated without a notification, so the combo box does not call ChangeOption back.
        if (colorBarCombo.getSelectedId() != options.colorBarSource)
            colorBarCombo.setSelectedId(options.colorBarSource, juce::dontSendNotification);
        return;
    }
    // Each toggle whose code matches takes the option's value, again without a notification.
    for (const std::uint8_t id : {ToolTipsOnBar, InfoTips, MaintenanceMode, ShowLogWindow, ShowCounters})
        if (CodeOf(id) == code)
            Toggle(id).setToggleState(*OptionOf(id), juce::dontSendNotification);
}

void COptionsComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void COptionsComponent::resized()
{
    int y = 0;
    for (const auto id : shown)
    {
        // Rows are 20 high until the height runs out: a height of 50 with three rows gives 20, 20
        // and 10, and any later rows get 0.
        const int h = juce::jlimit(0, kRowHeight, getHeight() - y);
        if (id == ColorBarSource)
        {
            // The label takes at most 140, and the combo box starts right after it at its fixed
            // width.
            const int labelWidth = juce::jmin(getWidth(), kLabelWidth);
            colorBarLabel.setBounds(0, y, labelWidth, h);
            colorBarCombo.setBounds(labelWidth, y, kComboWidth, h);
        }
        else if (id == Reveal)
        {
            revealButton.setBounds(0, y, kRevealWidth, h);
        }
        else
        {
            Toggle(id).setBounds(0, y, getWidth(), h);
        }
        y += h;
    }
}
} // namespace Nelvo
