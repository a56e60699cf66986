#pragma once

#include "IPickerBarServices.h"
#include "RatingImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CSettings;

namespace Nelvo
{
class CLogComponent;
} // namespace Nelvo

// What the preset picker window and its panels reach of the control bar that owns it: besides
// what the picker's actions need (IPickerBarServices), the bar's colour maps, settings, log view
// and commands, and the bar's operations that load presets and refresh the bar. The control bar
// implements it; everything returned belongs to the bar, which outlives its window. Message
// thread only.
class IPresetPickerBar : public IPickerBarServices
{
public:
    // Which of the picker's choosers show colour bars.
    struct ColorBarFlags
    {
        bool tags = false;
        bool authors = false;
        bool banks = false;
        bool presets = false;
    };

    // ---- The bar's state --------------------------------------------------------------------

    // The ratings' pictures.
    virtual Nelvo::RatingImages& GetRatingImages() = 0;
    // The colour bars: preset ID -> the item that colours it, item ID -> colour.
    virtual std::map<long long, long long>& GetPresetColorItems() = 0;
    virtual std::map<long long, juce::Colour>& GetItemColors() = 0;
    // The local settings; null when there are none.
    virtual CSettings* GetSettings() = 0;
    // The log view; null when there is none.
    virtual Nelvo::CLogComponent* GetLogComponent() = 0;
    virtual juce::ApplicationCommandManager& GetCommandManager() = 0;
    // The wrapped plug-in's number of programs (0 when nothing is wrapped).
    virtual int GetWrappedProgramCount() const = 0;

    // ---- What the options mean for the picker -----------------------------------------------

    virtual int GetTooltipDelay(bool on) const = 0;
    virtual juce::Colour GetMaintenanceColour(bool on) const = 0;
    virtual ColorBarFlags GetColorBarFlags(std::int32_t source) const = 0;
    // The bar's options panel for the given option ids, made anew; null when there is none.
    virtual std::unique_ptr<juce::Component> MakeOptionsPanel(const std::vector<std::uint8_t>& ids) = 0;

    // ---- The bar's operations ---------------------------------------------------------------

    virtual void SelectInternalProgram(std::int64_t index) = 0;
    virtual bool LoadDbPresetIntoVST(std::uint64_t row) = 0;
    virtual void RefreshDbPresets(bool refreshColorBars) = 0;
    virtual void ApplyBankMode() = 0;
    virtual bool UpdateFilterType() = 0;
    virtual void RepaintPresetRowsInPicker(const std::set<long long>& presetIds) = 0;
    // Counts the presets of each rating anew (the picker's ratings list shows the new counts).
    virtual void UpdateRatingCounts() = 0;
    // Shows the current preset's name (as the current list holds it) on the bar's preset display.
    virtual void ShowCurrentPresetName() = 0;
};
