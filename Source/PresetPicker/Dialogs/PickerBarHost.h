#pragma once

#include "COptions.h"
#include "IPickerActionsHost.h"
#include "ImportBanksAndPresetsComponent.h"
#include "NelvoPilot.h"

// The half of the picker's host that the control bar answers: the database, its containers and
// lists, the options and the bar's refreshes. The picker window derives from it and answers the
// rest (its own lists, dialogs and questions). Header only: it is compiled where the bar is linked.
class PickerBarHost : public IPickerActionsHost
{
public:
    explicit PickerBarHost(NelvoPilot& bar) : bar(bar) {}

    std::uint16_t getInstance() override { return bar.instanceId; }
    Nelvo::NelvoDb* getDb() override { return &bar.GetDb(); }
    Nelvo::CDbTagGroupContainer* getTagGroups() override { return bar.tagGroups.get(); }
    Nelvo::CDbTagContainer* getTags() override { return bar.tags.get(); }
    Nelvo::CDbAuthorContainer* getAuthors() override { return bar.authors.get(); }
    Nelvo::CDbBankContainer* getBanks() override { return bar.banks.get(); }
    std::vector<Nelvo::CDbPreset>& getPresets() override
    {
        return bar.presetFilter->mode != 0 ? bar.internalPresets : bar.dbPresets;
    }
    std::vector<Nelvo::SRating>& getRatings() override { return bar.ratings; }
    CPresetFilter& getFilter() override { return *bar.presetFilter; }
    std::int32_t getColorBarSource() override { return bar.options->colorBarSource; }
    bool isJobRunning() override
    {
        return bar.importComponent != nullptr && bar.importComponent->isJobThreadRunning();
    }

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
    void startImportOfFiles(const juce::StringArray& files) override
    {
        // Through the bar, as a job of the picker: the bar switches the picker's lists back on
        // and refreshes them when the job ends.
        if (bar.importComponent != nullptr)
            bar.StartImportJob(files, nullptr, false, 1, {}, false);
    }

protected:
    NelvoPilot& bar;
};
