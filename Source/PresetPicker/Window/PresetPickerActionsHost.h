#pragma once

#include "PickerBarHost.h"

class PresetPicker;

// The picker window as the host of its menus, dialogs and drops: the bar's half comes from
// PickerBarHost, this class answers the window's (its lists, tabs, dialogs and questions).
class PresetPickerActionsHost : public PickerBarHost
{
public:
    PresetPickerActionsHost(PresetPicker& picker, IPresetPickerBar& bar) : PickerBarHost(bar), picker(picker)
    {
    }

    bool areChoosersEnabled() override;
    PickerTable tableOf(const juce::Component* chooser) override;
    void updatePresetsChooser(bool notifyPilot, bool refreshColorBars) override;
    void updateRatingsChooser(bool repaint) override;
    void repaintPresetRows(const std::set<std::size_t>& rows) override;
    void repaintPresetsChooser() override;
    void setChoosersEnabled(bool enabled) override;
    void setBusy(bool busy) override;
    void showAuthorsTab(bool authors, bool notify) override;
    void showEditDialog(const EditRequest& request) override;
    bool showColorDialog(const ColorRequest& request) override;
    void askDeletePresets(const juce::String& message) override;

private:
    PresetPicker& picker;
};
