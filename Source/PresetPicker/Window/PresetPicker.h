#pragma once

#include "CBuildInfo.h"
#include "DialogEx.h"
#include "SWrappedVSTInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

class NelvoPilot;

// What the picker shows of the plug-ins and the presets file.
struct SPresetPickerInfo
{
    juce::PluginDescription wrappedDescription;
    juce::PluginDescription ownDescription;
    SWrappedVSTInfo wrappedInfo;
    const CBuildInfo* buildInfo = nullptr;
    std::int64_t dbVersion = 0;       // of the open presets file
    std::int64_t writtenVersion = 11; // the schema version this system writes
};

// The preset picker window, owned by the control bar and created on first use. It is built
// hidden; open shows it, closing hides it.
//
// This form is an empty window: it opens, closes, keeps the saved mouse position and takes the
// option values the bar hands it; its panels and tables arrive with the picker itself.
class PresetPicker : public Qyb_JuceEx::DialogEx
{
public:
    PresetPicker(NelvoPilot* bar, const SPresetPickerInfo& info, juce::Component* wrappedEditor);
    ~PresetPicker() override;

    // Remembers the mouse position, restores layout and selections, shows the window centred on
    // centre, shows the log view when asked (switching the log-window option on).
    void open(juce::Point<int> centre, bool fromPresetLabel, bool showLog);
    void saveLayout();
    void restoreLayout();
    void restoreSelections();
    // While the presets file is open: the bar's RefreshDbPresets (refreshColorBars), then the
    // presets table, and with updateFilterDisplay the bar's UpdateFilterType.
    void updatePresetsChooser(bool updateFilterDisplay, bool refreshColorBars);
    void updateRatingsChooser(bool repaint);
    void setChoosersEnabled(bool enabled);

    // The mouse position when the picker was opened; -1, -1 when none.
    std::int32_t savedMouseX = -1;
    std::int32_t savedMouseY = -1;

    // Set by the bar's option changes.
    juce::TooltipWindow tooltipWindow;
    bool maintenanceMode = false;
    juce::Colour titleColour;
    juce::TextButton titleButtons[3];
    juce::Component* logView = nullptr;               // the bar's, never owned
    bool showCounts[4] = {true, true, true, true};    // tag groups, tags, authors, banks
    bool colorBars[4] = {false, false, false, false}; // tags, authors, banks, presets

private:
    NelvoPilot* const bar;
    SPresetPickerInfo info;
    juce::Component* const wrappedEditor;
    juce::Component content;
};
