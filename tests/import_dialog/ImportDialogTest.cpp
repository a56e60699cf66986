// The import dialog with a control bar over the fixture plug-in (4 programs x 3 parameters) and a
// temporary presets file: a job of a bank, a preset and a foreign file runs to its report; a preset
// file whose preset is already stored is reported as such; the wait for Start with its options, title and add dialogs; the countdown; Cancel in the middle
// leaves whole banks only; the editor closing during a job puts the bank back and leaves nothing
// running; the progress labels.
#include "TestPictures.h"
#include "AuthorComponent.h"
#include "BarHarness.h"
#include "ChildProcess.h"
#include "DbTransaction.h"
#include "FixturePaths.h"
#include "FxImages.h"
#include "ImportBanksAndPresetsComponent.h"
#include "ImportJobReport.h"
#include "MessagePump.h"
#include "NelvoDb.h"
#include "ScreenProbe.h"
#include "TagComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using namespace Nelvo;
using nelvo::test::runMessagesFor;
using nelvo::test::runMessagesUntil;

namespace
{
constexpr std::uint32_t fixtureId = 0x4E667850;

struct Recorder : IImportBanksAndPresetsListener
{
    void importFinished(ImportBanksAndPresetsComponent* component, const SImportResult& result) override
    {
        results.push_back(result);
        loadModes.push_back(component->job.jobLoadMode.load());
    }
    std::vector<SImportResult> results;
    std::vector<bool> loadModes;
};

juce::String WriteFile(const std::filesystem::path& path, const fximages::Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return juce::String(path.string());
}

// A bank of the fixture whose values differ from the fixture's own and from other banks (seed).
fximages::Bytes Bank(int seed, std::uint32_t programs = 4)
{
    auto bytes = fximages::parameterBank(fixtureId, programs, 3);
    // Every program record: 28-byte header + 28-byte name, then 3 floats; tilt the first value.
    const std::size_t headerSize = 156; // bank header
    for (std::uint32_t p = 0; p < programs; ++p)
    {
        const std::size_t at = headerSize + p * (56 + 12) + 56;
        fximages::putU32(bytes, at, 0x3e000000u + static_cast<std::uint32_t>(seed) * 0x10000u + p * 0x100u);
    }
    return bytes;
}

// The number of threads of this process.
int Threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class ImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nelvo::test::haveDisplay())
            GTEST_SKIP() << "no display";
        harness = std::make_unique<BarHarness>(instance, nelvo::fixture_paths::fixture_effect_params);
        bar = harness->MakeBar();
        harness->OpenPresetsFile(*bar);
        bar->acceptedUIDs = {static_cast<std::int32_t>(fixtureId)};
        files = harness->folder.path() / "files";
    }

    void TearDown() override
    {
        bar.reset();
        // While the harness still holds JUCE's message loop.
        EXPECT_TRUE(nelvo::test::runPostedMessages());
        harness.reset();
    }

    // A component of the bar with the recorder as its listener. Its worker waits for the dialog's
    // answers without limit (or with the one given): however slow the machine, a job of a test
    // stops at a time-out only where the test means it to.
    std::unique_ptr<ImportBanksAndPresetsComponent> MakeComponent(int answerMs = -1)
    {
        CImportBanksAndPresetsThread::STimeouts timeouts;
        timeouts.progressAnswerMs = answerMs;
        timeouts.itemAnswerMs = answerMs;
        timeouts.startGraceMs = 600000;
        auto c = std::make_unique<ImportBanksAndPresetsComponent>(bar.get(), timeouts);
        c->setSize(520, 160);
        c->addListener(&recorder);
        return c;
    }

    bool WaitForEnd(ImportBanksAndPresetsComponent& c, std::size_t results = 1, int ms = 20000)
    {
        return runMessagesUntil([&] { return recorder.results.size() >= results && !c.isJobThreadRunning(); },
                                ms);
    }

    std::size_t PresetCount()
    {
        std::vector<CDbPreset> presets;
        std::optional<std::size_t> none;
        DbError error;
        EXPECT_TRUE(
            bar->GetDb().SelectPresets(presets, {}, false, {}, {}, false, none, error, 0, "", {}, {}));
        return presets.size();
    }

    std::vector<CDbBank> Banks()
    {
        std::vector<CDbBank> banks;
        DbError error;
        EXPECT_TRUE(bar->GetDb().SelectBanks(banks, error));
        std::erase_if(banks, [](const CDbBank& b) { return b.ID == 0; });
        return banks;
    }

    std::size_t PresetsOfBank(long long bankId)
    {
        std::vector<CDbPreset> presets;
        std::optional<std::size_t> none;
        DbError error;
        EXPECT_TRUE(
            bar->GetDb().SelectPresets(presets, {}, false, {bankId}, {}, false, none, error, 0, "", {}, {}));
        return presets.size();
    }

    juce::MemoryBlock PluginState()
    {
        juce::MemoryBlock state;
        harness->wrapped->getStateInformation(state);
        return state;
    }

    static constexpr std::uint16_t instance = 61;
    std::unique_ptr<BarHarness> harness;
    std::unique_ptr<NelvoPilot> bar;
    std::filesystem::path files;
    Recorder recorder;
};

TEST_F(ImportDialogTest, AJobOfABankAPresetAndAForeignFileRunsToItsReport)
{
    const auto bank = WriteFile(files / "banks" / "Strings.fxb", Bank(1));
    const auto preset = WriteFile(files / "presets" / "Warm.fxp",
                                  fximages::parameterPreset(fixtureId, "Warm", {0.1f, 0.2f, 0.3f}));
    const auto text = WriteFile(files / "notes.txt", {'h', 'i'});
    harness->wrapped->setCurrentProgram(2);

    auto c = MakeComponent();
    c->startJob({preset, text, bank}, false, 0, nullptr, {});
    ASSERT_TRUE(WaitForEnd(*c));
    const auto& r = recorder.results[0];
    EXPECT_EQ(3, r.itemCount);
    EXPECT_EQ(3, r.processedCount);
    EXPECT_EQ(juce::StringArray({bank}), r.importedBanks);
    EXPECT_EQ(juce::StringArray({preset}), r.importedPresets);
    EXPECT_TRUE(r.failedBanks.isEmpty() && r.failedPresets.isEmpty());
    EXPECT_EQ(1, r.invalidFiles);
    EXPECT_EQ(5, r.presetsImportedOrLoaded) << "4 programs and one preset";
    EXPECT_EQ(juce::String((files / "banks").string()), r.lastBankFolder);
    EXPECT_EQ(juce::String((files / "presets").string()), r.lastPresetFolder);
    EXPECT_FALSE(r.canceled);
    EXPECT_FALSE(recorder.loadModes[0]);
    EXPECT_EQ(5u, PresetCount());
    ASSERT_EQ(1u, Banks().size());
    EXPECT_EQ(4u, PresetsOfBank(Banks()[0].ID));
    EXPECT_EQ(2, harness->wrapped->getCurrentProgram()) << "the program of before the job";
    EXPECT_EQ(nullptr, c->jobDialog.get()) << "the dialog closed at the end";
    EXPECT_TRUE(c->job.jobFiles.isEmpty());
    // The report tells what became of each kind.
    const auto warnings = harness->Logged(SLogEntry::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ("Import finished - The bank file and the preset file got imported successfully (1 file is no "
              "bank or preset file). 5 presets were imported.",
              warnings.back());
}

TEST_F(ImportDialogTest, APresetAlreadyStoredIsReportedAsSuch)
{
    const auto warm = fximages::parameterPreset(fixtureId, "Warm", {0.1f, 0.2f, 0.3f});
    const auto first = WriteFile(files / "Warm.fxp", warm);
    const auto copy = WriteFile(files / "Warm copy.fxp", warm);
    const auto other =
        WriteFile(files / "Cold.fxp", fximages::parameterPreset(fixtureId, "Cold", {0.9f, 0.8f, 0.7f}));

    auto c = MakeComponent();
    c->startJob({first, copy, other}, false, 0, nullptr, {});
    ASSERT_TRUE(WaitForEnd(*c));
    const auto& r = recorder.results[0];
    EXPECT_EQ(3, r.importedPresets.size());
    EXPECT_EQ(1, r.presetsAlreadyStored);
    EXPECT_EQ(2u, PresetCount());
    EXPECT_EQ(ImportJobReport::ItemsText(r).toStdString(),
              "All 3 preset files got imported successfully (1 was already in the database).");
}

// The wrapped plug-in's current program, stored before under another name, is not stored again:
// the report says so and names the stored preset, and a bank whose programs repeat each other
// says how many did.
TEST_F(ImportDialogTest, WhatWasAlreadyStoredOrRepeatedIsReportedAsItHappened)
{
    harness->wrapped->setCurrentProgram(1);
    auto c = MakeComponent();
    c->startJob({"%IP&"}, false, 0, nullptr, "Default");
    ASSERT_TRUE(WaitForEnd(*c));
    c->startJob({"%IP&"}, false, 0, nullptr, "Zyn Init");
    ASSERT_TRUE(WaitForEnd(*c, 2));
    EXPECT_EQ(1u, PresetCount());
    EXPECT_EQ(ImportJobReport::ItemsText(recorder.results[1]).toStdString(),
              "The internal preset 'Zyn Init' was not imported, because it is already stored as 'Default'.");

    // Four programs, the last two equal to the first two.
    auto& plugin = *harness->wrapped;
    for (int p : {2, 3})
        for (auto* parameter : plugin.getParameters())
        {
            plugin.setCurrentProgram(p - 2);
            const float value = parameter->getValue();
            plugin.setCurrentProgram(p);
            parameter->setValue(value);
        }
    c->startJob({"%IB&"}, false, 0, nullptr, "Pairs");
    ASSERT_TRUE(WaitForEnd(*c, 3));
    EXPECT_EQ(
        ImportJobReport::ItemsText(recorder.results[2]).toStdString(),
        "The internal bank got imported successfully as 'Pairs'. 4 presets were imported (2 repeated an "
        "earlier one of the same bank and were not stored again, 1 was already in the database).");
}

TEST_F(ImportDialogTest, WaitingForStartWithOptionsAndTitle)
{
    const auto bank = WriteFile(files / "Strings.fxb", Bank(1));
    const auto preset =
        WriteFile(files / "Warm.fxp", fximages::parameterPreset(fixtureId, "Warm", {0.1f, 0.2f, 0.3f}));
    const auto text = WriteFile(files / "notes.txt", {'h', 'i'});
    auto c = MakeComponent();
    c->job.jobAutoAssignTypes = false;
    c->startJob({preset, text, bank}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(juce::String("Import 1 bank and 1 preset and 1 invalid file for Fixture"),
              c->jobDialog->getName());
    EXPECT_EQ(juce::String("Start"), c->cancelButton.getButtonText());
    EXPECT_TRUE(c->cancelButton.isEnabled());
    EXPECT_EQ(juce::String(Nelvo::ImportJobMessages::startPrompt), c->filePathLabel.getText());
    EXPECT_TRUE(c->fileNameLabel.getText().isEmpty());
    EXPECT_EQ(juce::String("0 of 3 - 0.00%"), c->progressBarText);
    for (auto* control :
         {static_cast<juce::Component*>(&c->autoAssignButton), static_cast<juce::Component*>(&c->typesBox),
          static_cast<juce::Component*>(&c->authorsBox)})
    {
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(control->isEnabled());
    }
    EXPECT_FALSE(c->nameEditor.isVisible()) << "files: no name";
    // The types: <no type>, <new type>, then the built-in "Category" tags.
    EXPECT_EQ(juce::String("<no type>"), c->typesBox.getItemText(0));
    EXPECT_EQ(juce::String("<new type>"), c->typesBox.getItemText(1));
    EXPECT_GT(c->typesBox.getNumItems(), 10);
    EXPECT_EQ(-101, c->typesBox.getItemId(2));
    EXPECT_EQ(-1, c->typesBox.getSelectedId());

    // "Auto assign types?" disables the type choice; a type is chosen.
    c->autoAssignButton.setToggleState(true, juce::sendNotificationSync);
    EXPECT_FALSE(c->typesBox.isEnabled());
    c->autoAssignButton.setToggleState(false, juce::sendNotificationSync);
    EXPECT_TRUE(c->typesBox.isEnabled());
    c->typesBox.setSelectedId(-104, juce::sendNotificationSync);
    EXPECT_EQ(-104, c->job.jobTypeId.load());

    // "<new type>" and Cancel: the choice goes back. "<new author>" and Add: inserted and chosen.
    // The dialog that asks for the new item: the active window once the X server has made it so.
    const auto askingDialog = [&]() -> Qyb_JuceEx::DialogEx*
    {
        auto* active = dynamic_cast<Qyb_JuceEx::DialogEx*>(juce::TopLevelWindow::getActiveTopLevelWindow());
        return active != c->jobDialog.get() ? active : nullptr;
    };
    c->typesBox.setSelectedId(-2, juce::sendNotificationSync);
    ASSERT_TRUE(runMessagesUntil([&] { return askingDialog() != nullptr; }));
    auto* typeDialog = askingDialog();
    ASSERT_NE(nullptr, typeDialog);
    EXPECT_EQ(juce::String("Add new Category"), typeDialog->getName());
    typeDialog->closeWithResult(Qyb_JuceEx::DialogEx::resultCancel);
    EXPECT_TRUE(runMessagesUntil([&] { return c->typesBox.getSelectedId() == -104; }));
    EXPECT_EQ(-104, c->typesBox.getSelectedId());
    EXPECT_EQ(-104, c->job.jobTypeId.load());

    c->authorsBox.setSelectedId(-2, juce::sendNotificationSync);
    ASSERT_TRUE(runMessagesUntil([&] { return askingDialog() != nullptr; }));
    auto* authorDialog = askingDialog();
    ASSERT_NE(nullptr, authorDialog);
    EXPECT_EQ(juce::String("Add new author"), authorDialog->getName());
    EXPECT_EQ(juce::String("Add"), authorDialog->getOkButton().getButtonText());
    auto* content = dynamic_cast<AuthorComponent*>(
        dynamic_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons&>(authorDialog->getButtonContainer())
            .GetContent());
    ASSERT_NE(nullptr, content);
    // On screen the empty author tells the dialog that it cannot be added yet.
    EXPECT_TRUE(runMessagesUntil([&] { return !authorDialog->getOkButton().isEnabled(); }));
    content->editors[0].setText("Vera Vorlenk", true);
    EXPECT_TRUE(runMessagesUntil([&] { return authorDialog->getOkButton().isEnabled(); }));
    authorDialog->closeWithResult(Qyb_JuceEx::DialogEx::resultOk);
    EXPECT_TRUE(runMessagesUntil([&] { return c->job.jobAuthorId.load() > 0; }));
    const int newAuthor = c->job.jobAuthorId.load();
    EXPECT_GT(newAuthor, 0);
    EXPECT_EQ(newAuthor, c->authorsBox.getSelectedId());
    EXPECT_EQ(juce::String("Vera Vorlenk"), c->authorsBox.getText());

    c->cancelButton.triggerClick(); // Start
    ASSERT_TRUE(WaitForEnd(*c));
    const auto& r = recorder.results[0];
    EXPECT_EQ(-104, r.typeTagId);
    EXPECT_EQ(newAuthor, r.authorId);
    EXPECT_EQ(2, r.importedBanks.size() + r.importedPresets.size());

    // The options carry over to the next job of the component.
    c->startJob({preset}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    EXPECT_FALSE(c->autoAssignButton.getToggleState());
    EXPECT_EQ(-104, c->typesBox.getSelectedId());
    EXPECT_EQ(newAuthor, c->authorsBox.getSelectedId());
    // Closing the job dialog while it waits for Start ends the job at once, without items.
    c->jobDialog->closeButtonPressed();
    ASSERT_TRUE(WaitForEnd(*c, 2));
    EXPECT_TRUE(recorder.results[1].canceled);
    EXPECT_EQ(0, recorder.results[1].processedCount);
}

TEST_F(ImportDialogTest, AnInternalPresetNeedsAName)
{
    auto c = MakeComponent();
    c->startJob({"%IP&"}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    EXPECT_EQ(juce::String("Import current program for Fixture"), c->jobDialog->getName());
    EXPECT_TRUE(c->nameEditor.isVisible() && c->nameEditor.isEnabled());
    EXPECT_EQ(juce::String("Preset name:"), c->nameLabel.getText());
    EXPECT_EQ(juce::String("Please name the preset"), c->nameEditor.getTextToShowWhenEmpty());
    EXPECT_FALSE(c->cancelButton.isEnabled());
    c->nameEditor.setText("My Pad", true);
    ASSERT_TRUE(runMessagesUntil([&] { return c->cancelButton.isEnabled(); }));
    c->nameEditor.setText("", true);
    ASSERT_TRUE(runMessagesUntil([&] { return !c->cancelButton.isEnabled(); }));
    c->nameEditor.setText("My Pad", true);
    ASSERT_TRUE(runMessagesUntil([&] { return c->cancelButton.isEnabled(); }));
    c->cancelButton.triggerClick();
    ASSERT_TRUE(WaitForEnd(*c));
    EXPECT_EQ(juce::StringArray({"My Pad"}), recorder.results[0].importedPresets);
    EXPECT_EQ(1u, PresetCount());
}

TEST_F(ImportDialogTest, TheCountdownCountsWholeSecondsAndStartsOnTime)
{
    const auto preset =
        WriteFile(files / "Warm.fxp", fximages::parameterPreset(fixtureId, "Warm", {0.1f, 0.2f, 0.3f}));
    auto c = MakeComponent();
    // The countdown's clock is the test's: each tick comes a little early, as JUCE's timer does.
    // On a slow machine the dialog's own timer may tick before the test stops it: the label is
    // read as that tick reads the clock, before the tick writes it.
    std::int64_t nowMs = 1000000;
    std::optional<juce::String> beforeFirstTick;
    c->clockNs = [&]
    {
        if (c->isTimerRunning() && !beforeFirstTick)
            beforeFirstTick = c->timeRemainingLabel.getText();
        return nowMs * 1000000;
    };
    const std::int64_t startMs = nowMs;
    c->startJob({preset}, false, 5, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    EXPECT_EQ(1000, c->getTimerInterval());
    c->stopTimer(); // the ticks below are the only ones
    EXPECT_TRUE(beforeFirstTick.value_or(c->timeRemainingLabel.getText()).isEmpty())
        << "nothing during the first second";

    struct Tick
    {
        std::int64_t atMs;
        const char* label; // nullptr: the job has started
    };
    const Tick ticks[] = {{995, "Import will automatically start in 4s."},
                          {1994, "Import will automatically start in 3s."},
                          {2996, "Import will automatically start in 2s."},
                          {3993, "Import will automatically start in 1s."},
                          {4992, nullptr}};
    for (const Tick& t : ticks)
    {
        SCOPED_TRACE(t.atMs);
        nowMs = startMs + t.atMs;
        c->timerCallback();
        if (t.label != nullptr)
        {
            EXPECT_EQ(juce::String(t.label), c->timeRemainingLabel.getText());
            EXPECT_FALSE(c->jobStarted);
            if (t.atMs == 995)
            {
                // What the user sees of the countdown.
                ASSERT_TRUE(nelvo::test::runPostedMessages());
                auto& window = *c->jobDialog;
                const auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
                juce::File png(nelvo::test::picturePath("import_countdown.png"));
                png.deleteFile();
                juce::FileOutputStream out(png);
                juce::PNGImageFormat().writeImageToStream(image, out);
            }
        }
        else
            EXPECT_TRUE(c->jobStarted) << "the fifth tick starts the job";
    }
    ASSERT_TRUE(WaitForEnd(*c, 1, 5000));
    EXPECT_EQ(juce::StringArray({preset}), recorder.results[0].importedPresets);

    // Canceled while counting down: the countdown stops and a late tick starts nothing.
    c->startJob({preset}, false, 2, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    c->jobDialog->closeButtonPressed();
    ASSERT_TRUE(WaitForEnd(*c, 2));
    EXPECT_FALSE(c->isTimerRunning());
    EXPECT_TRUE(recorder.results[1].canceled);
    nowMs += 10000;
    c->timerCallback();
    EXPECT_FALSE(c->isJobRunning());
    // Whatever the tick posted has been handled, and no job came of it.
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(2u, recorder.results.size());
    EXPECT_FALSE(c->isJobRunning());
}

TEST_F(ImportDialogTest, AJobDialogTheUserClosedStaysClosedUntilTheJobEnds)
{
    auto c = MakeComponent();
    c->startJob({"/a.fxp", "/b.fxp"}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    c->jobDialog->closeButtonPressed();
    ASSERT_EQ(nullptr, c->jobDialog.get());
    // Progress that was queued before the close arrives afterwards.
    c->actionListenerCallback("P:1:0:/a.fxp");
    c->actionListenerCallback("P:2:1500:/b.fxp");
    EXPECT_EQ(nullptr, c->jobDialog.get()) << "the closed dialog opened again";
    const auto dialogs = []
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            count += dynamic_cast<Qyb_JuceEx::DialogEx*>(desktop.getComponent(i)) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(0, dialogs());
    ASSERT_TRUE(WaitForEnd(*c, 1, 5000));
    EXPECT_TRUE(recorder.results[0].canceled);

    // The next job shows its dialog again.
    c->startJob({"/c.fxp"}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    EXPECT_TRUE(c->cancelJob());
    ASSERT_TRUE(WaitForEnd(*c, 2, 5000));
}

TEST_F(ImportDialogTest, CancelInTheMiddleLeavesWholeBanksOnly)
{
    juce::StringArray banks;
    for (int i = 0; i < 4; ++i)
        banks.add(WriteFile(files / ("Bank" + std::to_string(i) + ".fxb"), Bank(i + 1)));
    auto c = MakeComponent();
    c->startJob(banks, false, 0, &harness->editor, {});
    // Cancel once the second bank is on its way.
    ASSERT_TRUE(runMessagesUntil([&] { return c->lastProgress.itemNumber >= 2; }, 10000));
    EXPECT_EQ(juce::String("Cancel"), c->cancelButton.getButtonText());
    c->cancelButton.triggerClick();
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_FALSE(c->cancelButton.isEnabled());
    ASSERT_TRUE(WaitForEnd(*c));
    const auto& r = recorder.results[0];
    EXPECT_TRUE(r.canceled);
    EXPECT_LT(r.importedBanks.size(), 4);
    const auto stored = Banks();
    EXPECT_EQ(static_cast<std::size_t>(r.importedBanks.size()), stored.size());
    for (const auto& b : stored)
        EXPECT_EQ(4u, PresetsOfBank(b.ID)) << b.Name << ": whole banks only";
}

TEST_F(ImportDialogTest, TheEditorClosesDuringAJob)
{
    juce::StringArray banks;
    for (int i = 0; i < 3; ++i)
        banks.add(WriteFile(files / ("Bank" + std::to_string(i) + ".fxb"), Bank(i + 5)));
    harness->wrapped->setCurrentProgram(1);
    const auto before = PluginState();

    // The bar's own component, as the host closing the editor deletes it.
    auto* c = bar->importComponent.get();
    c->setSize(520, 160);
    c->startJob(banks, false, 0, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->lastProgress.itemNumber >= 2; }, 10000));
    ASSERT_TRUE(bar->wrappedBankCopy.taken) << "the first bank file took the copy";
    ASSERT_TRUE(c->isJobThreadRunning());
    const int threadsDuring = Threads();
    bar.reset();
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    // (The presets file closes on a thread of its own.)
    PresetsFileOpening::AwaitAbandoned();
    EXPECT_EQ(1, harness->wrapped->getCurrentProgram());
    EXPECT_TRUE(before.matches(PluginState().getData(), PluginState().getSize())) << "the bank is put back";
    EXPECT_EQ(threadsDuring - 1, Threads()) << "the worker was joined";
    // The end is logged once, with how far the job got.
    const auto logged = harness->Logged(SLogEntry::Info);
    const auto ends = std::count_if(logged.begin(), logged.end(),
                                    [](const std::string& t) { return t.rfind("Import ", 0) == 0; });
    EXPECT_EQ(1, ends);
    const auto warnings = harness->Logged(SLogEntry::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings.back(), ::testing::MatchesRegex("Import stopped: the editor was closed, [1-3] of 3 done.*\\."));
}

// The dialog does not answer a progress message within the worker's wait (the host's GUI thread
// is busy): the job ends, and its end and the cause are logged.
TEST_F(ImportDialogTest, AJobWhoseDialogDoesNotAnswerEndsWithItsCause)
{
    auto c = MakeComponent(1000);
    c->startJob({"/a.fxp", "/b.fxp", "/c.fxp"}, false, 0, &harness->editor, {});
    // No message is handled until the worker has given up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (c->isJobThreadRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(c->isJobThreadRunning());
    ASSERT_TRUE(WaitForEnd(*c));
    const auto& r = recorder.results[0];
    EXPECT_EQ(0, r.processedCount);
    EXPECT_FALSE(r.canceled);
    EXPECT_EQ("the editor did not respond within 1 s", r.stopCause.toStdString());
    const auto warnings = harness->Logged(SLogEntry::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ("Import stopped: the editor did not respond within 1 s, 0 of 3 done.", warnings.back());
}

// Hands the worker's messages on to the dialog but holds back the item message of one item and
// everything after it: the host's GUI thread is busy (or the editor goes) while the worker waits
// for that item's answer.
class HeldItemMessage : public juce::ActionListener
{
public:
    HeldItemMessage(ImportBanksAndPresetsComponent& c, int item) : component(&c), heldItem(item)
    {
        c.worker->addActionListener(this);
    }
    ~HeldItemMessage() override
    {
        if (auto* c = component.get())
            c->worker->removeActionListener(this);
    }
    // After the job has started: from now on the dialog hears the worker through this only.
    void takeOver() { component->worker->removeActionListener(component.get()); }
    bool holding() const { return !held.isEmpty(); }
    // The GUI thread is free again: the held messages arrive in their order.
    void release()
    {
        released = true;
        for (const auto& message : held)
            component->actionListenerCallback(message);
        held.clear();
    }

    void actionListenerCallback(const juce::String& message) override
    {
        if (!released && (holding() || (message.startsWith("I") && ++items == heldItem)))
            held.add(message);
        else if (auto* c = component.get())
            c->actionListenerCallback(message);
    }

private:
    juce::WeakReference<ImportBanksAndPresetsComponent> component;
    const int heldItem;
    int items = 0;
    bool released = false;
    juce::StringArray held;
};

// An item whose message the dialog had not handled when the worker stopped waiting for it (its
// time-out, or the editor closing) never runs, and the report counts only the items that ran.
TEST_F(ImportDialogTest, AnItemTheWorkerStoppedWaitingForNeitherRunsNorCounts)
{
    enum class Stop
    {
        hostBusyPastTheTimeOut,
        editorClosed
    };
    struct Case
    {
        Stop stop;
        const char* report;
    };
    const Case cases[] = {
        {Stop::hostBusyPastTheTimeOut,
         "Import stopped: the editor did not respond within 2 s, 1 of 3 done (1 "
         "imported)."},
        {Stop::editorClosed, "Import stopped: the editor was closed, 1 of 3 done (1 imported)."},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.report);
        recorder.results.clear();
        CImportBanksAndPresetsThread::STimeouts timeouts;
        timeouts.progressAnswerMs = -1;
        timeouts.itemAnswerMs = 2000;
        auto c = std::make_unique<ImportBanksAndPresetsComponent>(bar.get(), timeouts);
        c->setSize(520, 160);
        c->addListener(&recorder);
        std::vector<juce::String> ran;
        c->runItem = [&](const SImportItem& item, std::int32_t&, SImportItemFindings&)
        {
            ran.push_back(item.nameOrPath);
            return true;
        };
        HeldItemMessage gui(*c, 2);
        c->startJob({"/a.fxp", "/b.fxp", "/c.fxp"}, false, 0, &harness->editor, {});
        gui.takeOver();
        ASSERT_TRUE(runMessagesUntil([&] { return gui.holding(); }, 10000));

        if (test.stop == Stop::hostBusyPastTheTimeOut)
        {
            // Nothing is handled until the worker has given up and ended the job.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (c->isJobThreadRunning() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_FALSE(c->isJobThreadRunning());
            gui.release();
            ASSERT_TRUE(WaitForEnd(*c));
        }
        else
        {
            c.reset();
            ASSERT_EQ(recorder.results.size(), 1u);
        }
        EXPECT_EQ(ran, std::vector<juce::String>{"/a.fxp"}) << "the second item never runs";
        const auto& r = recorder.results[0];
        EXPECT_EQ(1, r.processedCount);
        EXPECT_EQ(juce::StringArray("/a.fxp"), r.importedPresets);
        const auto warnings = harness->Logged(SLogEntry::Warning);
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(test.report, warnings.back());
    }
}

// Another instance of the wrapper, a process that holds the presets file args[0] in a write
// transaction from its report until the parent releases it, then commits.
const nelvo::test::ChildRole holdsThePresetsFile("ImportDialog.HoldsThePresetsFile",
                                                 [](const std::vector<std::string>& args)
                                                 {
                                                     juce::ScopedJuceInitialiser_GUI juce;
                                                     NelvoDb db(args.at(0));
                                                     DbError error;
                                                     if (!db.Open("test@ABCD", {}, error))
                                                         return 1;
                                                     DbTransaction transaction(db);
                                                     if (!transaction.Begin(error)
                                                         || !db.Execute("UPDATE Users SET DisplayName=DisplayName",
                                                                        error))
                                                         return 2;
                                                     nelvo::test::childReport('r');
                                                     nelvo::test::childAwaitRelease();
                                                     return transaction.Commit(error) ? 0 : 3;
                                                 });

// Another instance writes for longer than the busy time-out (as its bank import does on a loaded
// machine) while a job imports a preset file: the item is kept and runs again on the dialog's
// timer, the host's GUI thread coming back between the runs while the other still writes, and
// the item gets in once the other's write is in; no Error.
TEST_F(ImportDialogTest, AnItemWhosePresetsFileAnotherInstanceHoldsRunsAgainUntilItGetsIn)
{
    using Clock = std::chrono::steady_clock;
    const auto preset =
        WriteFile(files / "Held.fxp", fximages::parameterPreset(fixtureId, "Held", {0.1f, 0.2f, 0.3f}));
    nelvo::test::ChildProcess other("ImportDialog.HoldsThePresetsFile", {bar->GetDb().Path});
    char byte = 0;
    ASSERT_TRUE(other.awaitReport(byte)) << other.waitForEnd(0);

    auto c = MakeComponent();
    // The message thread's longest absence: the longest time between two turns of this loop.
    auto last = Clock::now();
    double longestMs = 0.0;
    const auto turn = [&]
    {
        const auto now = Clock::now();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    const auto start = Clock::now();
    c->startJob({preset}, false, 0, &harness->editor, {});
    // The other's write goes on until the message thread is back half a second past the busy
    // time-out: the item's first run has answered busy by then, unless it waited for the write.
    const auto releaseAt = start + std::chrono::milliseconds(Db::busyTimeoutMs + 500);
    ASSERT_TRUE(runMessagesUntil(
        [&]
        {
            turn();
            return Clock::now() > releaseAt;
        },
        60000));
    const bool endedWhileHeld = !recorder.results.empty();
    other.release();
    ASSERT_TRUE(runMessagesUntil(
        [&]
        {
            turn();
            return recorder.results.size() >= 1 && !c->isJobThreadRunning();
        },
        60000));
    std::printf("longest absence of the message thread: %.0f ms\n", longestMs);
    EXPECT_EQ(other.waitForEnd(), "exit 0");
    EXPECT_FALSE(endedWhileHeld) << "the item ended while the other instance still wrote";
    EXPECT_LT(longestMs, 10000.0) << "the message thread waited out the other's write";
    const auto& r = recorder.results[0];
    EXPECT_EQ(juce::StringArray({preset}), r.importedPresets);
    EXPECT_TRUE(r.failedPresets.isEmpty());
    EXPECT_EQ(1u, PresetCount());
    EXPECT_TRUE(harness->Logged(SLogEntry::Error).empty())
        << ::testing::PrintToString(harness->Logged(SLogEntry::Error));
}

// The other's write outlasts the job's wait for an item, or the user cancels while the item waits
// for it: the item fails with the Error of a transaction that could not begin, told once, and the
// job ends while the other still writes.
TEST_F(ImportDialogTest, AnItemWhosePresetsFileStaysHeldFailsOnceItsWaitHasPassedOrOnCancel)
{
    const auto preset =
        WriteFile(files / "Held.fxp", fximages::parameterPreset(fixtureId, "Held", {0.1f, 0.2f, 0.3f}));
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "Cancel" : "the item's wait passed");
        recorder.results.clear();
        nelvo::test::ChildProcess other("ImportDialog.HoldsThePresetsFile", {bar->GetDb().Path});
        char byte = 0;
        ASSERT_TRUE(other.awaitReport(byte)) << other.waitForEnd(0);
        const auto errorsBefore = harness->Logged(SLogEntry::Error).size();
        // Each run of the item says so on its way in; it runs on the message thread, so a run
        // seen here has returned (busy: the item is kept).
        const auto runs = [&]
        {
            const auto texts = harness->Logged(SLogEntry::Verbose);
            return std::count_if(texts.begin(), texts.end(),
                                 [&](const std::string& t) { return t.starts_with("Importing preset '"); });
        };
        const auto runsBefore = runs();

        auto c = MakeComponent(cancel ? -1 : 3000);
        c->startJob({preset}, false, 0, &harness->editor, {});
        if (cancel)
        {
            ASSERT_TRUE(runMessagesUntil([&] { return runs() > runsBefore; }, 60000));
            ASSERT_TRUE(recorder.results.empty()) << "the item ended while it could not get in";
            c->cancelJob();
        }
        ASSERT_TRUE(WaitForEnd(*c, 1, 60000));
        other.release();
        EXPECT_EQ(other.waitForEnd(), "exit 0");
        const auto& r = recorder.results[0];
        EXPECT_EQ(juce::StringArray({preset}), r.failedPresets);
        EXPECT_TRUE(r.importedPresets.isEmpty());
        const auto errors = harness->Logged(SLogEntry::Error);
        ASSERT_EQ(errorsBefore + 1, errors.size());
        EXPECT_THAT(errors.back(), ::testing::StartsWith("Failed to import preset 'Held', because "
                                                         "'BeginTransaction' failed with the following "
                                                         "error: 5: database is locked"));
        EXPECT_EQ(0u, PresetCount());
    }
}

// Escape closes the dialog that waits for Start, as its close button does: the job ends without
// an item.
TEST_F(ImportDialogTest, EscapeClosesTheDialogThatWaitsForStart)
{
    auto c = MakeComponent();
    c->startJob({"/a.fxp", "/b.fxp"}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr && nelvo::test::isOnScreen(*c->jobDialog); }));
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog->isActiveWindow(); }));
    nelvo::test::fakeKey("Escape", true);
    nelvo::test::fakeKey("Escape", false);
    ASSERT_TRUE(WaitForEnd(*c, 1, 5000));
    EXPECT_EQ(nullptr, c->jobDialog.get());
    EXPECT_TRUE(recorder.results[0].canceled);
    EXPECT_EQ(0, recorder.results[0].processedCount);
}

TEST_F(ImportDialogTest, ProgressLabels)
{
    auto c = MakeComponent();
    c->startJob({"/a.fxp", "/b.fxp", "/c.fxp"}, false, -1, &harness->editor, {});
    ASSERT_TRUE(runMessagesUntil([&] { return c->jobDialog != nullptr; }));
    // Messages as the worker sends them (the job waits for Start, so none is answered).
    c->actionListenerCallback("P:1:0:/home/musician/Presets/Pads.fxp");
    EXPECT_EQ(juce::String("Pads.fxp"), c->fileNameLabel.getText());
    EXPECT_EQ(juce::String("/home/musician/Presets"), c->filePathLabel.getText());
    EXPECT_TRUE(c->timeRemainingLabel.getText().isEmpty()) << "an estimate of 0 changes nothing";
    EXPECT_EQ(juce::String("1 of 3 - 33.33%"), c->progressBarText);
    c->filePathLabel.setText("marked", juce::dontSendNotification);
    c->actionListenerCallback("P:2:1500:/home/musician/Presets/Leads.fxp");
    EXPECT_EQ(juce::String("marked"), c->filePathLabel.getText()) << "the same folder is not shown again";
    EXPECT_EQ(juce::String("Time remaining: ~1s"), c->timeRemainingLabel.getText());
    c->actionListenerCallback("P:3:999:/home/musician/Presets/Keys.fxp");
    EXPECT_EQ(juce::String("Time remaining: ~1s"), c->timeRemainingLabel.getText())
        << "at most once a second";
    EXPECT_EQ(juce::String("3 of 3 - 100.00%"), c->progressBarText);
    c->actionListenerCallback("P:1:0:Internal bank '~Pads'");
    EXPECT_TRUE(c->fileNameLabel.getText().isEmpty());
    EXPECT_EQ(juce::String("Internal bank '~Pads'"), c->filePathLabel.getText());
    c->actionListenerCallback("P::0:x");
    EXPECT_EQ(juce::String("Not available..."), c->fileNameLabel.getText());
    EXPECT_EQ(juce::String("Not available..."), c->filePathLabel.getText());
    EXPECT_EQ(juce::String("Not available..."), c->timeRemainingLabel.getText());

    // A second job while this one runs is refused.
    c->startJob({"/d.fxp"}, false, 0, &harness->editor, {});
    const auto errors = harness->Logged(SLogEntry::InternalError);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(std::string::npos, errors.back().find("while a job was still running"));
    EXPECT_TRUE(c->cancelJob());
    ASSERT_TRUE(WaitForEnd(*c));
    EXPECT_TRUE(recorder.results[0].canceled);
}
} // namespace

// The host hides the window that holds the editor and shows it again: the dialog that waits for
// Start leaves and comes back with it, with the keyboard it had, so that Escape still closes it.
TEST_F(ImportDialogTest, EscapeReachesTheWaitingDialogAfterTheHostHidAndShowedItsWindow)
{
    auto& host = harness->editor;
    host.setBounds(100, 100, 600, 400);
    host.addToDesktop(0);
    host.setVisible(true);
    ASSERT_TRUE(runMessagesUntil([&] { return nelvo::test::isOnScreen(host); }));
    auto c = MakeComponent();
    c->startJob({"/a.fxp", "/b.fxp"}, false, -1, &host, {});
    ASSERT_TRUE(
        runMessagesUntil([&] { return c->jobDialog != nullptr && nelvo::test::isOnScreen(*c->jobDialog); }));
    // The pointer over no window: keys go to the window that has the keyboard, or nowhere.
    ASSERT_TRUE(nelvo::test::fakeMouseMove(1, 1));
    auto* dialogWindow = c->jobDialog->getPeer()->getNativeHandle();
    ASSERT_TRUE(runMessagesUntil([&] { return nelvo::test::hasKeyboardFocus(dialogWindow); }));

    host.getPeer()->setVisible(false);
    ASSERT_TRUE(runMessagesUntil([&] { return !nelvo::test::windowIsViewable(dialogWindow); }));
    host.getPeer()->setVisible(true);
    ASSERT_TRUE(runMessagesUntil([&] { return nelvo::test::windowIsViewable(dialogWindow); }));
    // JUCE's loop reads the window's events as the next event reaches its connection: the
    // pointer passes over the dialog and back.
    const auto over = c->jobDialog->getScreenBounds().getCentre();
    ASSERT_TRUE(nelvo::test::fakeMouseMove(over.x, over.y) && nelvo::test::fakeMouseMove(1, 1));
    EXPECT_TRUE(runMessagesUntil([&] { return nelvo::test::hasKeyboardFocus(dialogWindow); }))
        << "the dialog did not get the keyboard back";

    ASSERT_TRUE(nelvo::test::fakeKey("Escape", true) && nelvo::test::fakeKey("Escape", false));
    ASSERT_TRUE(WaitForEnd(*c, 1, 5000)) << "Escape did not reach the dialog";
    EXPECT_TRUE(recorder.results[0].canceled);
    host.removeFromDesktop();
}
