#pragma once

#include "IPickerActionsHost.h"
#include "IPresetPickerBar.h"

class PresetPicker;

// The picker window as the host of its menus, dialogs and drops: it answers for the window (its
// lists, tabs, dialogs and questions) and hands the actions the control bar behind it.
class PresetPickerActionsHost : public IPickerActionsHost
{
public:
    PresetPickerActionsHost(PresetPicker& picker, IPresetPickerBar& pilot) : picker(picker), pilot(pilot) {}

    IPickerBarServices& bar() override { return pilot; }
    bool areChoosersEnabled() override;
    PickerTable tableOf(const juce::Component* chooser) override;
    void updatePresetsChooser(bool notifyPilot, bool refreshColorBars) override;
    void updateRatingsChooser(bool repaint) override;
    void repaintPresetRows(const std::set<std::size_t>& rows) override;
    void repaintPresetsChooser() override;
    void updatePropertiesPanel() override;
    void setChoosersEnabled(bool enabled) override;
    void setBusy(bool busy) override;
    void showAuthorsTab(bool authors, bool notify) override;
    void showEditDialog(const EditRequest& request) override;
    bool showColorDialog(const ColorRequest& request) override;
    void askDeletePresets(const juce::String& message) override;

private:
    PresetPicker& picker;
    IPresetPickerBar& pilot;
};
