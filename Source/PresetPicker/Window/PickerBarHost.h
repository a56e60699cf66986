#pragma once

#include "COptions.h"
#include "CPresetFilter.h"
#include "IPickerActionsHost.h"
#include "IPresetPickerBar.h"

// The half of the picker's host that the control bar answers: the database, its containers and
// lists, the options and the bar's refreshes. The picker window derives from it and answers the
// rest (its own lists, dialogs and questions).
class PickerBarHost : public IPickerActionsHost
{
public:
    explicit PickerBarHost(IPresetPickerBar& bar) : bar(bar) {}

    std::uint16_t getInstance() override { return bar.GetInstance(); }
    Nelvo::NelvoDb& GetDb() override { return bar.GetDb(); }
    Nelvo::CDbTagGroupContainer* getTagGroups() override { return &bar.GetTagGroups(); }
    Nelvo::CDbTagContainer* getTags() override { return &bar.GetTags(); }
    Nelvo::CDbAuthorContainer* getAuthors() override { return &bar.GetAuthors(); }
    Nelvo::CDbBankContainer* getBanks() override { return &bar.GetBanks(); }
    std::vector<Nelvo::CDbPreset>& getPresets() override
    {
        return bar.GetPresetFilter().mode != 0 ? bar.GetInternalPresets() : bar.GetDbPresets();
    }
    std::vector<Nelvo::SRating>& getRatings() override { return bar.GetRatings(); }
    CPresetFilter& getFilter() override { return bar.GetPresetFilter(); }
    std::int32_t getColorBarSource() override { return bar.GetOptions().colorBarSource; }
    bool isJobRunning() override { return bar.IsImportJobRunning(); }

    void updateTagsForFilterTagGroups() override { bar.UpdateTagsForFilterTagGroups(); }
    void updateFilterButtonsForTags() override { bar.UpdateFilterButtonsForTags(); }
    void updateFilterButtonsForAuthors() override { bar.UpdateFilterButtonsForAuthors(); }
    void updateFilterButtonsForRatings() override { bar.UpdateFilterButtonsForRatings(); }
    void updateColorBarPresets() override { bar.UpdateColorBarPresets(); }
    bool updateColorBarPresetsForTagGroup(long long tagGroupId) override
    {
        return bar.UpdateColorBarPresetsForTagGroup(tagGroupId);
    }
    void setItemColor(long long itemId, const std::optional<std::int32_t>& color) override
    {
        std::optional<juce::Colour> colour;
        if (color.has_value())
            colour = juce::Colour(static_cast<juce::uint32>(*color));
        bar.SetItemColor(itemId, colour);
    }
    void refillColorBarsChoice() override { bar.FillColorBarsChoice(); }
    void startImportOfFiles(const juce::StringArray& files) override
    {
        // Through the bar, as a job of the picker: the bar switches the picker's lists back on
        // and refreshes them when the job ends. A job that could not start gives them back now.
        if (!bar.StartImportJob(files, nullptr, false, 1, {}, false))
            setChoosersEnabled(true);
    }

protected:
    IPresetPickerBar& bar;
};
