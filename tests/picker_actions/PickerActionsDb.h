#pragma once

#include "TempFolder.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "IPickerActionsHost.h"
#include "IPickerBarServices.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "PresetActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A picker host over a fresh presets file, and the control bar behind it, that records what the
// actions ask of the picker and the bar ("updatePresets 0 1", "ratings 1", "edit Edit tag", ...)
// and answers as set.
class FakePickerHost : public IPickerActionsHost, public IPickerBarServices
{
public:
    FakePickerHost() { options.colorBarSource = COptions::colorBarNone; }

    IPickerBarServices& bar() override { return *this; }

    // ---- The bar ----
    std::uint16_t GetInstance() const override { return instance; }
    Nelvo::NelvoDb& GetDb() override { return *db; }
    Nelvo::CDbTagGroupContainer& GetTagGroups() override { return *tagGroups; }
    Nelvo::CDbTagContainer& GetTags() override { return *tags; }
    Nelvo::CDbBankContainer& GetBanks() override { return *banks; }
    Nelvo::CDbAuthorContainer& GetAuthors() override { return *authors; }
    std::vector<Nelvo::SRating>& GetRatings() override { return ratings; }
    // One presets list for both views.
    std::vector<Nelvo::CDbPreset>& GetInternalPresets() override { return presets; }
    std::vector<Nelvo::CDbPreset>& GetDbPresets() override { return presets; }
    CPresetFilter& GetPresetFilter() override { return filter; }
    COptions& GetOptions() override { return options; }
    void FillColorBarsChoice() override { calls.push_back("refillColorChoice"); }
    bool UpdateTagsForFilterTagGroups() override
    {
        calls.push_back("barTags");
        return true;
    }
    void UpdateFilterButtonsForTags() override { calls.push_back("buttonsTags"); }
    void UpdateFilterButtonsForRatings() override { calls.push_back("buttonsRatings"); }
    void UpdateFilterButtonsForAuthors() override { calls.push_back("buttonsAuthors"); }
    void UpdateColorBarPresets() override { calls.push_back("colorBars"); }
    bool UpdateColorBarPresetsForTagGroup(std::int64_t tagGroupId) override
    {
        calls.push_back("colorBarsFor " + std::to_string(tagGroupId));
        return tagGroupId == options.colorBarSource;
    }
    void SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour) override;
    bool StartImportJob(const juce::StringArray& files, juce::Component*, bool, std::uint8_t,
                        const juce::String&, bool) override
    {
        calls.push_back("import " + files.joinIntoString(",").toStdString());
        return importStarts;
    }
    bool IsImportJobRunning() const override { return jobRunning; }

    // ---- The picker window ----
    bool areChoosersEnabled() override { return choosersEnabled; }
    PickerTable tableOf(const juce::Component* chooser) override;

    void updatePresetsChooser(bool notifyPilot, bool refreshColorBars) override;
    void updateRatingsChooser(bool repaint) override
    {
        calls.push_back("ratings " + std::to_string(repaint));
    }
    void repaintPresetRows(const std::set<std::size_t>& rows) override;
    void repaintPresetsChooser() override { calls.push_back("repaintPresets"); }
    void updatePropertiesPanel() override { calls.push_back("panel"); }
    void setChoosersEnabled(bool enabled) override
    {
        choosersEnabled = enabled;
        calls.push_back("enable " + std::to_string(enabled));
    }
    void setBusy(bool busy) override { calls.push_back("busy " + std::to_string(busy)); }
    void showAuthorsTab(bool authorsTab, bool notify) override;

    void showEditDialog(const EditRequest& request) override
    {
        edits.push_back(request);
        calls.push_back("edit " + request.title.toStdString() + " / " + request.okText.toStdString());
    }
    bool showColorDialog(const ColorRequest& request) override
    {
        colors.push_back(request);
        calls.push_back("color " + request.name);
        return cellVisible;
    }
    void askDeletePresets(const juce::String& message) override
    {
        questions.push_back(message.toStdString());
        calls.push_back("ask");
    }

    // The calls recorded so far, then forgotten.
    std::vector<std::string> takeCalls()
    {
        auto taken = std::move(calls);
        calls.clear();
        return taken;
    }
    bool called(const std::string& call) const;

    std::uint16_t instance = 0;
    Nelvo::NelvoDb* db = nullptr;
    Nelvo::CDbTagGroupContainer* tagGroups = nullptr;
    Nelvo::CDbTagContainer* tags = nullptr;
    Nelvo::CDbAuthorContainer* authors = nullptr;
    Nelvo::CDbBankContainer* banks = nullptr;
    std::vector<Nelvo::CDbPreset> presets;
    std::vector<Nelvo::SRating> ratings;
    CPresetFilter filter;
    COptions options;
    bool jobRunning = false;
    bool importStarts = true;
    bool choosersEnabled = true;
    bool cellVisible = true;
    bool authorsTabShown = false;
    std::map<const juce::Component*, PickerTable> tables;
    std::vector<std::string> calls;
    std::vector<EditRequest> edits;
    std::vector<ColorRequest> colors;
    std::vector<std::string> questions;
};

// A fresh presets file with a few rows, its four containers, the host over them and a log:
//   tag groups  Category -1 (built-in), Mood 101, Empty 102
//   tags        Bass -101 (built-in, Category), Dark 101001, Warm 101002 (Mood)
//   authors     Amy 1 (author of bank Factory), Bob 2, Zed 10001
//   banks       Factory 1 (a bank file, holds P1 and P2), 'virtual' bank Mine 100001
//   presets     P1 rated 2, P2 rated 2, P3 rated 4, P4, P5 (both unrated); P1 and P2 carry Dark,
//               P1 has author Zed
// The presets list holds P1 to P5 in this order (rows 0 to 4); the log and the calls are empty
// when a test starts.
class PickerActionsDb : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Raw SQL on the file; a failure fails the test.
    void Sql(const std::string& sql);
    // One number read with raw SQL.
    long long Number(const std::string& sql);
    // The tags (by name, sorted) a preset carries.
    std::vector<std::string> TagsOf(long long presetId);
    long long PresetId(const std::string& name);
    // The presets list read again (all presets, by name).
    void ReloadPresets();

    nelvo::test::TempFolder tempFolder;
    std::filesystem::path folder = tempFolder.path();
    std::unique_ptr<Nelvo::NelvoDb> db;
    std::unique_ptr<Nelvo::CDbTagGroupContainer> tagGroups;
    std::unique_ptr<Nelvo::CDbTagContainer> tags;
    std::unique_ptr<Nelvo::CDbBankContainer> banks;
    std::unique_ptr<Nelvo::CDbAuthorContainer> authors;
    FakePickerHost host;
    PresetActions actions{host};
    LogCapture log{7};
};
