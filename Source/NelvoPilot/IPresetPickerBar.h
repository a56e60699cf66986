#pragma once

#include "CDbPreset.h"
#include "RatingImages.h"
#include "SRating.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class COptions;
class CPresetFilter;
class CSettings;

namespace Nelvo
{
class CDbAuthorContainer;
class CDbBankContainer;
class CDbTagContainer;
class CDbTagGroupContainer;
class CLogComponent;
class NelvoDb;
} // namespace Nelvo

// What the preset picker window (its panels and the bar's half of its actions' host) reaches of
// the control bar that owns it: the bar's lists and records that the window shows and edits, and
// the bar's operations that load presets, refresh the bar and start imports. The control bar
// implements it; everything returned belongs to the bar, which outlives its window. Message
// thread only.
class IPresetPickerBar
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

    virtual ~IPresetPickerBar() = default;

    // ---- The bar's state --------------------------------------------------------------------

    virtual std::uint16_t GetInstance() const = 0;
    // The presets database (closed while no presets file is open).
    virtual Nelvo::NelvoDb& GetDb() = 0;
    virtual Nelvo::CDbTagGroupContainer& GetTagGroups() = 0;
    virtual Nelvo::CDbTagContainer& GetTags() = 0;
    virtual Nelvo::CDbBankContainer& GetBanks() = 0;
    virtual Nelvo::CDbAuthorContainer& GetAuthors() = 0;
    // The six ratings with their preset counts, and their pictures.
    virtual std::vector<Nelvo::SRating>& GetRatings() = 0;
    virtual Nelvo::RatingImages& GetRatingImages() = 0;
    // The wrapped plug-in's programs, and the filtered database presets.
    virtual std::vector<Nelvo::CDbPreset>& GetInternalPresets() = 0;
    virtual std::vector<Nelvo::CDbPreset>& GetDbPresets() = 0;
    // The colour bars: preset ID -> the item that colours it, item ID -> colour.
    virtual std::map<long long, long long>& GetPresetColorItems() = 0;
    virtual std::map<long long, juce::Colour>& GetItemColors() = 0;
    virtual CPresetFilter& GetPresetFilter() = 0;
    virtual COptions& GetOptions() = 0;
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
    // Fills the bar's own options panel's choice of colour-bar source from the tag groups.
    virtual void FillColorBarsChoice() = 0;

    // ---- The bar's operations ---------------------------------------------------------------

    virtual void SelectInternalProgram(std::int64_t index) = 0;
    virtual bool LoadDbPresetIntoVST(std::uint64_t row) = 0;
    virtual void RefreshDbPresets(bool refreshColorBars) = 0;
    virtual void ApplyBankMode() = 0;
    virtual bool UpdateFilterType() = 0;
    virtual bool UpdateTagsForFilterTagGroups() = 0;
    virtual void UpdateFilterButtonsForTags() = 0;
    virtual void UpdateFilterButtonsForRatings() = 0;
    virtual void UpdateFilterButtonsForAuthors() = 0;
    virtual void UpdateColorBarPresets() = 0;
    virtual bool UpdateColorBarPresetsForTagGroup(std::int64_t tagGroupId) = 0;
    virtual void SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour) = 0;
    virtual void RepaintPresetRowsInPicker(const std::set<long long>& presetIds) = 0;
    // Shows the current preset's name (as the current list holds it) on the bar's preset display.
    virtual void ShowCurrentPresetName() = 0;
    // Starts a job of files (the import dialog waits for Start); false, with nothing changed,
    // while a job runs.
    virtual bool StartImportJob(const juce::StringArray& files, juce::Component* centreOn, bool loadOnly,
                                std::uint8_t jobKind, const juce::String& name, bool quick) = 0;
    virtual bool IsImportJobRunning() const = 0;
};
