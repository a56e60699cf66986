/*
 * Builds, in a temporary folder, what a processor hands its control bar: folders for plug-ins,
 * documents and config, an in-memory log registered for the instance, the fixture plug-in loaded
 * from a copy when a path is given, and the file locations. MakeBar builds a bar on these members,
 * so the harness must outlive every bar it makes. OpenPresetsFile has to come before AddPreset,
 * since both work on the bar's database. The destructor waits for abandoned presets-file openings,
 * which runs before any member, the folder included, is destroyed.
 */
#include "BarHarness.h"

#include "BuiltInTags.h"
#include "CGuiLayout.h"
#include "CLoggerRegistry.h"
#include "FxImages.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "PresetsFileHandOver.h"

#include <gtest/gtest.h>

#include <filesystem>

BarHarness::BarHarness(std::uint16_t instanceNumber, const char* pluginPath) : instance(instanceNumber)
{
    namespace fs = std::filesystem;
    const fs::path vst = folder.path() / "vst";
    fs::create_directories(vst);
    fs::create_directories(folder.path() / "documents");
    fs::create_directories(folder.path() / "config");
    log = std::make_unique<Nelvo::CLogData>(instance, 10);
    CLoggerRegistry::Register(*log);
    if (pluginPath != nullptr)
    {
        // Two copies: the host loads Fixture.so, while FilesUsed is handed FixtureVo.so as the
        // plug-in's own file.
        fs::copy_file(pluginPath, vst / "Fixture.so");
        fs::copy_file(pluginPath, vst / "FixtureVo.so");
        juce::String error;
        wrapped = host.load((vst / "Fixture.so").string(), error);
        EXPECT_NE(wrapped, nullptr) << error;
        description = nelvo::test::JuceHost::describe((vst / "Fixture.so").string());
        description.name = "Fixture";
        // Only a loaded instance supplies the unique ID and instrument flag; otherwise the
        // description keeps what describe returned.
        if (wrapped != nullptr)
        {
            info.uniqueId = wrapped->getPluginDescription().uniqueId;
            description.uniqueId = info.uniqueId;
            description.isInstrument = wrapped->getPluginDescription().isInstrument;
        }
    }
    FilesUsedRoots roots{juce::File((folder.path() / "documents").string()),
                         juce::File((folder.path() / "config").string()),
                         {"/usr", "/opt", "/lib", "/bin", "/etc"}};
    files = std::make_unique<FilesUsed>(instance, juce::File((vst / "FixtureVo.so").string()), "Vorlenk",
                                        "Nelvotrix", roots);
    editor.setBounds(100, 100, 600, 300);
}

BarHarness::~BarHarness()
{
    // A bar's presets file closes on a thread of its own: done before the folder goes.
    PresetsFileOpening::AwaitAbandoned();
    wrapped.reset();
    CLoggerRegistry::Unregister(*log);
}

std::unique_ptr<NelvoPilot> BarHarness::MakeBar()
{
    // The attention store refers to harness fields, so the blinking state a bar writes is still
    // there for the next bar built here.
    auto bar = std::make_unique<NelvoPilot>(&editor, instance, wrapped, &description, &info, nullptr,
                                            files.get(), nullptr, &filter, log.get(), &options,
                                            NelvoPilot::SAttentionStore{shownLogEntries, errorBlinkState});
    // The layout width is set and fitted before BuildGUI, so the GUI is built for an 800-pixel
    // editor.
    bar->FillInternalPresets(true);
    bar->GetLayout().editorWidth = 800;
    bar->GetLayout().FitControlsToWidth(false, true);
    bar->BuildGUI();
    // With nothing wrapped, the bar is never added as an options listener.
    if (wrapped != nullptr)
        options.listeners.add(bar.get());
    return bar;
}

bool BarHarness::InitPresetsFile(NelvoPilot& bar)
{
    bar.InitPresetsFile();
    return nelvo::test::awaitPresetsFileSettled(bar);
}

void BarHarness::OpenPresetsFile(NelvoPilot& bar)
{
    auto& db = bar.GetDb();
    DbError error, commitError;
    // ASSERT_TRUE returns from this void function on failure, so no later step runs on a half-made
    // file.
    ASSERT_TRUE(db.Open("test@ABCD", {}, error)) << error.ToString();
    ASSERT_TRUE(db.CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                         "1700000000", error, commitError))
        << error.ToString() << commitError.ToString();
    long long id = 0;
    // Groups go in before tags, because each tag refers to its group's ID; id is overwritten on
    // every insert and not used.
    for (const auto& [groupId, group] : Nelvo::BuiltInTagGroups)
        ASSERT_TRUE(db.InsertTagGroup(group.Name, error, true, std::nullopt, &id)) << error.ToString();
    for (const auto& [tagId, tag] : Nelvo::BuiltInCategoryTags)
        ASSERT_TRUE(db.InsertTag(tag.Name, tag.Group->ID, error, true, std::nullopt, &id))
            << error.ToString();
    bar.PresetsFileOpened(11);
    bar.ApplyBankMode();
}

long long BarHarness::AddPreset(NelvoPilot& bar, const std::string& name, float value,
                                const std::vector<long long>& tagIds)
{
    // Three parameter values are derived from one; for 0.4 they are 0.4, 0.2 and 0.1.
    const auto image = fximages::parameterPreset(0x4E667850, name, {value, value / 2, value / 4});
    juce::MemoryBlock block(image.data(), image.size());
    NelvoPilot::SImportContext context{instance, &bar.GetDb()};
    EXPECT_TRUE(NelvoPilot::ImportBankOrPresetDataIntoDb(&context, 0, false, 0, nullptr,
                                                         bar.GetDb().CurrentUser.ID, 1700000000, 0, 0, {},
                                                         juce::String(name), &block, false));
    std::vector<Nelvo::CDbPreset> all;
    std::optional<std::size_t> none;
    DbError error;
    bar.GetDb().SelectPresets(all, {}, false, {}, {}, false, none, error, 0, "", {}, {});
    // The new preset's ID is found by name among all presets: with duplicate names the last match
    // wins, and with no match the result is 0.
    long long id = 0;
    for (const auto& p : all)
        if (p.Name == name)
            id = p.ID;
    if (!tagIds.empty())
    {
        EXPECT_TRUE(bar.GetDb().InsertPresetsTags({{id, tagIds}}, error)) << error.ToString();
    }
    return id;
}

std::vector<std::string> BarHarness::Logged(std::uint8_t level) const
{
    std::vector<std::string> texts;
    // Every record is copied; the level test is inclusive, so Logged(50) keeps level 50 and above.
    for (const auto& record : log->CopyRecordsAfter(0))
        if (record.level >= level)
            texts.push_back(record.text.toStdString());
    return texts;
}
