/*
 * Builds a control bar over the fixture plug-in with its presets file and local settings, for the
 * picker tests. The constructor opens the settings, builds the bar and its GUI, registers the bar
 * as an options listener and opens the presets file. The destructor removes that registration
 * before the bar goes. Fill writes tag groups, tags, authors, banks and presets straight into the
 * database and then makes the bar reload. MakePicker hangs a fresh picker on the bar, and Open
 * shows it and waits for the X server.
 */
#include "PickerHarness.h"

#include "CGuiLayout.h"
#include "FixturePaths.h"
#include "FxImages.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

PickerHarness::PickerHarness(std::uint16_t instance) : h(instance, nelvo::fixture_paths::fixture_effect_params)
{
    // The settings are opened before the bar is made, because the bar is given a pointer to them.
    settings.OpenLocalSettings(juce::File((h.folder.path() / "config" / "Local.settings").string()), "Fixture");
    bar = std::make_unique<NelvoPilot>(&h.editor, instance, h.wrapped, &h.description, &h.info, nullptr,
                                       h.files.get(), &settings, &h.filter, h.log.get(), &h.options,
                                       NelvoPilot::SAttentionStore{h.shownLogEntries, h.errorBlinkState});
    bar->FillInternalPresets(true);
    // The editor width is set before the controls are fitted, and the GUI is built from that
    // fitted layout.
    bar->GetLayout().editorWidth = 800;
    bar->GetLayout().FitControlsToWidth(false, true);
    bar->BuildGUI();
    h.options.listeners.add(bar.get());
    h.OpenPresetsFile(*bar);
}

PickerHarness::~PickerHarness()
{
    // This is removed before the bar is destroyed, because otherwise the options' listener list
    // would keep a pointer to a deleted bar.
    h.options.listeners.removeAllInstancesOf(bar.get());
    bar.reset();
}

void PickerHarness::Fill(int count)
{
    auto& db = bar->GetDb();
    DbError error;
    // An ASSERT here returns from Fill at once, so the later rows are never written and the bar
    // does not reload.
    ASSERT_TRUE(db.InsertTagGroup("Mood", error, false, static_cast<std::int32_t>(0xff2e8b57), &moodGroup));
    ASSERT_TRUE(db.InsertTagGroup("Era", error, false, std::nullopt, &eraGroup));
    const std::pair<const char*, long long> tags[] = {{"Dark", moodGroup},     {"Bright", moodGroup},
                                                      {"Warm", moodGroup},     {"Eighties", eraGroup},
                                                      {"Nineties", eraGroup}};
    for (const auto& [name, group] : tags)
    {
        long long id = 0;
        ASSERT_TRUE(db.InsertTag(name, group, error, false, std::nullopt, &id)) << error.ToString();
        tagIds.push_back(id);
    }
    ASSERT_TRUE(db.InsertAuthorIfMissing("Alice Wonder", &alice, error));
    ASSERT_TRUE(db.InsertAuthorIfMissing("Bob Moog", &bob, error));
    ASSERT_TRUE(db.InsertBank("/home/musician/Banks/Factory.fxb", &factoryBank, error, db.CurrentUser.ID,
                              1700000000, false, alice));
    ASSERT_TRUE(db.InsertBank("My favourites", &favouritesBank, error, db.CurrentUser.ID, 1700000100, true, 0));

    const char* words[] = {"Warm",  "Acid",  "Glass", "Big",   "Soft",  "Sub",   "Dark",  "Bright",
                           "Brass", "Choir", "Bell",  "Organ", "Saw",   "Noise", "Tape",  "Pluck"};
    const char* kinds[] = {"Pad", "Bass", "Keys", "Lead", "Strings", "Drone", "Sweep", "FX"};
    for (int n = 0; n < count; ++n)
    {
        // Names cycle through 16 words and move to the next of the 8 kinds every 16 presets. For
        // example, n = 17 gives "Acid Bass 18".
        const std::string name = std::string(words[n % 16]) + " " + kinds[(n / 16) % 8] + " " + std::to_string(n + 1);
        const auto image = fximages::parameterPreset(0x4E667850, name, {0.1f + 0.001f * n, 0.5f, 0.25f});
        const std::vector<std::uint8_t> stored = [&]
        {
            // The stored form: chunk flag 0, the parameter count, the body of the file from byte 56.
            std::vector<std::uint8_t> data{0, 0, 0, 0, 0, 0, 0, 3};
            // The count of 3 matches the three parameter values passed to parameterPreset.
            data.insert(data.end(), image.begin() + 56, image.end());
            return data;
        }();
        long long id = 0;
        ASSERT_TRUE(db.InsertPreset(name, 5000 + n, stored.data(), static_cast<std::int32_t>(stored.size()), error,
                                    db.CurrentUser.ID, 1700000000 + n, &id))
            << error.ToString();
        presetIds.push_back(id);
        // Each preset gets one of the five tags by n % 5, plus the tag id -101 - n % 5. For
        // example, n = 3 gets "Eighties" and -104.
        db.InsertPresetTag(id, tagIds[static_cast<std::size_t>(n) % tagIds.size()], error);
        db.InsertPresetTag(id, -101 - (n % 5), error);
        // Every third preset from n = 0 takes the second author, and odd presets go to the virtual
        // bank. Ratings run 0 to 5, and n = 0, 7, 14 and so on get a comment.
        db.InsertPresetAuthor(id, n % 3 == 0 ? bob : alice, error);
        db.InsertBankPreset(n % 2 == 0 ? factoryBank : favouritesBank, 0, id, true, error);
        db.UpdateUInt8Column("Presets", "Rating", static_cast<std::uint8_t>(n % 6), {id}, error, "ID");
        if (n % 7 == 0)
            db.UpdateTextColumn("Presets", "Comment", std::string_view("Fat and round."), {id}, error,
                                SlotUpdatePresetComment, "ID");
    }
    // The bar reloads its lists only here, once every row is in.
    bar->PresetsFileOpened(11);
    bar->ApplyBankMode();
}

bool PickerHarness::Open(PresetPicker& picker, juce::Point<int> anchor, bool fromPresetLabel,
                         bool showLogWindow)
{
    picker.open(anchor, fromPresetLabel, showLogWindow);
    // The && runs the posted messages only after the window is on screen; either wait failing
    // gives false.
    return nelvo::test::runMessagesUntil([&] { return nelvo::test::isOnScreen(picker); })
           && nelvo::test::runPostedMessages();
}

PresetPicker& PickerHarness::MakePicker()
{
    SAboutInfo info;
    info.wrappedDescription = h.description;
    info.wrappedDescription.manufacturerName = "Fixture Audio";
    // Assigning here replaces, and so destroys, any picker made earlier for this bar.
    bar->presetPicker = std::make_unique<PresetPicker>(bar.get(), info, &h.editor);
    // The bar listens to the picker's component changes, so a test that destroys the bar first
    // must remove this listener.
    bar->presetPicker->addComponentListener(bar.get());
    return *bar->presetPicker;
}
