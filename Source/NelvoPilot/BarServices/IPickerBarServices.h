#pragma once

#include "CDbPreset.h"
#include "CPresetFilter.h"
#include "SRating.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

class COptions;

namespace juce
{
class Component;
} // namespace juce

namespace Nelvo
{
class NelvoDb;
class CDbTagGroupContainer;
class CDbTagContainer;
class CDbAuthorContainer;
class CDbBankContainer;
} // namespace Nelvo

// What the preset picker's menus, commands, dialogs and drops need of the control bar: its
// database, containers, lists and options, the refreshes of its filter buttons and colour bars,
// and its import jobs. The control bar implements it (as part of IPresetPickerBar); everything
// returned belongs to the bar, which outlives the picker. Message thread only.
class IPickerBarServices
{
public:
    virtual ~IPickerBarServices() = default;

    // ---- The bar's state --------------------------------------------------------------------

    virtual std::uint16_t GetInstance() const = 0;
    // The presets database (closed while no presets file is open).
    virtual Nelvo::NelvoDb& GetDb() = 0;
    virtual Nelvo::CDbTagGroupContainer& GetTagGroups() = 0;
    virtual Nelvo::CDbTagContainer& GetTags() = 0;
    virtual Nelvo::CDbBankContainer& GetBanks() = 0;
    virtual Nelvo::CDbAuthorContainer& GetAuthors() = 0;
    // The six ratings, 0 to 5, with their preset counts.
    virtual std::vector<Nelvo::SRating>& GetRatings() = 0;
    // The wrapped plug-in's programs, and the filtered database presets.
    virtual std::vector<Nelvo::CDbPreset>& GetInternalPresets() = 0;
    virtual std::vector<Nelvo::CDbPreset>& GetDbPresets() = 0;
    virtual CPresetFilter& GetPresetFilter() = 0;
    virtual COptions& GetOptions() = 0;

    // The presets list of the current view: the wrapped plug-in's programs or the database presets.
    std::vector<Nelvo::CDbPreset>& GetShownPresets()
    {
        return GetPresetFilter().mode != 0 ? GetInternalPresets() : GetDbPresets();
    }

    // ---- The bar's refreshes ----------------------------------------------------------------

    // Fills the bar's own options panel's choice of colour-bar source from the tag groups.
    virtual void FillColorBarsChoice() = 0;
    virtual bool UpdateTagsForFilterTagGroups() = 0;
    virtual void UpdateFilterButtonsForTags() = 0;
    virtual void UpdateFilterButtonsForRatings() = 0;
    virtual void UpdateFilterButtonsForAuthors() = 0;
    virtual void UpdateColorBarPresets() = 0;
    // True when the colour bars show that tag group and were reloaded.
    virtual bool UpdateColorBarPresetsForTagGroup(std::int64_t tagGroupId) = 0;
    virtual void SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour) = 0;

    // ---- Import jobs ------------------------------------------------------------------------

    // Starts a job of files (the import dialog waits for Start); false, with nothing changed,
    // while a job runs.
    virtual bool StartImportJob(const juce::StringArray& files, juce::Component* centreOn, bool loadOnly,
                                std::uint8_t jobKind, const juce::String& name, bool quick) = 0;
    virtual bool IsImportJobRunning() const = 0;
};
