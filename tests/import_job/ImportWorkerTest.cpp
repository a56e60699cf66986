// The worker thread against a fake dialog on the test's message loop: sorting, the wait for Start
// (none, unlimited, with a delay), the progress -> count -> item exchange, exactly one "F:", the
// time-outs, the folders to remember, and an answer that comes after its job gave up waiting.
#include "CImportBanksAndPresetsThread.h"
#include "ImportJobMessages.h"
#include "LogCapture.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Nelvo;
using nelvo::test::runMessagesFor;
using nelvo::test::runMessagesUntil;

namespace
{
constexpr std::uint16_t instance = 4711;

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);

// Plays the import dialog: answers progress messages once the job has started, runs each item
// by asking itemOutcome, and records every message.
class FakeDialog : public juce::ActionListener
{
public:
    explicit FakeDialog(CImportBanksAndPresetsThread::STimeouts timeouts = shortTimeouts())
        : worker(fields, instance, timeouts)
    {
        worker.addActionListener(this);
    }
    ~FakeDialog() override { worker.removeActionListener(this); }

    static CImportBanksAndPresetsThread::STimeouts shortTimeouts()
    {
        CImportBanksAndPresetsThread::STimeouts t;
        t.startGraceMs = 200;
        t.progressAnswerMs = 300;
        t.itemAnswerMs = 300;
        t.itemPauseMs = 0;
        return t;
    }

    void start(const juce::StringArray& files, bool load, int delayMs, const juce::String& name = {})
    {
        fields.jobFiles = files;
        fields.jobLoadMode = load;
        fields.jobStartDelayMs = delayMs;
        fields.jobName = name;
        started = load || delayMs == 0;
        finished.clear();
        ASSERT_TRUE(worker.startJob(++jobNumber));
    }

    bool waitForEnd(int ms = 3000)
    {
        return runMessagesUntil([this] { return !finished.empty() && !worker.isThreadRunning(); }, ms);
    }

    void pressStart()
    {
        started = true;
        worker.answer(jobNumber, false, 0);
    }

    void actionListenerCallback(const juce::String& message) override
    {
        messages.add(message);
        if (message.startsWith("P"))
        {
            SImportProgress progress;
            ImportJobMessages::decodeProgressMessage(message, progress);
            progresses.push_back(progress);
            if (started && answerProgress)
                worker.answer(jobNumber, false, 0);
        }
        else if (message.startsWith("F"))
        {
            finished.push_back(message);
        }
        else if (message.startsWith("I"))
        {
            SImportItem item;
            ImportJobMessages::decodeImportItemMessage(message, item);
            items.push_back(item);
            // As the dialog: an item runs only once taken from the waiting worker.
            if (!answerItems || !worker.takeItem())
                return;
            if (itemMs > 0)
                juce::Thread::sleep(itemMs);
            const auto outcome = itemOutcome ? itemOutcome(item) : std::pair<bool, int>{true, 0};
            const auto found = findings.find(item.nameOrPath);
            worker.answer(jobNumber, outcome.first, outcome.second,
                          found != findings.end() ? found->second : SImportItemFindings{});
        }
    }

    SImportJobFields fields;
    CImportBanksAndPresetsThread worker;
    std::uint32_t jobNumber = 0;
    bool started = false;
    bool answerProgress = true;
    bool answerItems = true;
    int itemMs = 0;
    std::function<std::pair<bool, int>(const SImportItem&)> itemOutcome;
    std::map<juce::String, SImportItemFindings> findings; // per item: what it found stored or repeated
    juce::StringArray messages;
    std::vector<SImportProgress> progresses;
    std::vector<SImportItem> items;
    std::vector<juce::String> finished;
};

TEST(ImportWorker, SortsBanksPresetsOthersAndSkipsInvalidFiles)
{
    LogCapture log(instance);
    FakeDialog dialog;
    dialog.start({"/p/a.fxp", "/p/notes.txt", "/b/B.FXB", "/p/c.Fxp"}, false, 0);
    ASSERT_TRUE(dialog.waitForEnd());
    EXPECT_EQ(juce::StringArray({"/b/B.FXB", "/p/a.fxp", "/p/c.Fxp", "/p/notes.txt"}),
              dialog.fields.jobFiles);
    EXPECT_EQ(juce::StringArray({"P:1:0:/b/B.FXB", "I:1:0:0:1:-1:-1:/b/B.FXB"}),
              juce::StringArray(dialog.messages.begin(), 2));
    ASSERT_EQ(3u, dialog.items.size()) << "no item message for the text file";
    EXPECT_TRUE(dialog.messages[dialog.messages.size() - 2].startsWith("P:4:"));
    EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
    const auto& r = dialog.worker.result;
    EXPECT_EQ(4, r.itemCount);
    EXPECT_EQ(1, r.banksCount);
    EXPECT_EQ(2, r.presetsCount);
    EXPECT_EQ(1, r.othersCount);
    EXPECT_EQ(4, r.processedCount);
    EXPECT_EQ(1, r.invalidFiles);
    EXPECT_EQ(2, r.presetsImportedOrLoaded) << "the bank answered 0 programs, each preset counts 1";
    EXPECT_DOUBLE_EQ(1.0, dialog.fields.progressFraction.load());
    EXPECT_TRUE(log.Has(SLogEntry::Error, "The file '/p/notes.txt' couldn't be imported, because it neither "
                                          "ends with '.fxb' nor with '.fxp'."));
}

TEST(ImportWorker, TheWaitForStart)
{
    struct Case
    {
        const char* what;
        bool load;
        int delayMs;
        bool prompt;
    };
    const Case cases[] = {
        {"load job with a negative delay", true, -1, false},
        {"load job with a delay", true, 3000, false},
        {"import with delay 0", false, 0, false},
        {"import without limit", false, -1, true},
        {"import with a delay", false, 3000, true},
    };
    for (const auto& c : cases)
    {
        FakeDialog dialog;
        dialog.start({"/a.fxp"}, c.load, c.delayMs);
        if (c.prompt)
        {
            // Well past the time-outs of the exchange: the worker still waits for Start.
            runMessagesFor(500);
            ASSERT_EQ(1, dialog.messages.size()) << c.what;
            EXPECT_EQ(juce::String("P:0:0:") + ImportJobMessages::startPrompt, dialog.messages[0]) << c.what;
            dialog.pressStart();
        }
        ASSERT_TRUE(dialog.waitForEnd()) << c.what;
        EXPECT_EQ(c.prompt, dialog.messages[0].startsWith("P:0:")) << c.what;
        EXPECT_EQ(1u, dialog.items.size()) << c.what;
        EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished) << c.what;
    }
}

TEST(ImportWorker, StartNeverComesOrTheJobIsCanceledMeanwhile)
{
    {
        // A delay of 100 ms and a grace of 200 ms: no Start within 300 ms ends the job.
        FakeDialog dialog;
        dialog.start({"/a.fxp"}, false, 100);
        ASSERT_TRUE(dialog.waitForEnd());
        EXPECT_TRUE(dialog.items.empty());
        EXPECT_EQ(0, dialog.worker.result.processedCount);
        EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
    }
    {
        FakeDialog dialog;
        dialog.start({"/a.fxp", "/b.fxb"}, false, -1);
        runMessagesFor(100);
        dialog.worker.signalThreadShouldExit();
        dialog.worker.notify();
        ASSERT_TRUE(dialog.waitForEnd());
        EXPECT_TRUE(dialog.items.empty());
        EXPECT_EQ(1, dialog.messages.size() - 1) << "only the prompt, then the end";
        EXPECT_TRUE(dialog.worker.result.canceled);
        EXPECT_EQ(std::vector<juce::String>({"F:1"}), dialog.finished);
    }
}

TEST(ImportWorker, TheOptionsTravelNormalised)
{
    struct Case
    {
        const char* what;
        bool load;
        bool autoAssign;
        int type, author;
        const char* itemMessage;
    };
    const Case cases[] = {
        {"import, automatic types", false, true, -101, 7, "I:0:1:0:1:-1:7:Pad:1"},
        {"import, one type", false, false, -101, -1, "I:0:1:0:0:-101:-1:Pad:1"},
        {"load", true, true, -101, 7, "I:0:1:1:0:-1:-1:Pad:1"},
    };
    for (const auto& c : cases)
    {
        FakeDialog dialog;
        dialog.fields.jobAutoAssignTypes = c.autoAssign;
        dialog.fields.jobTypeId = c.type;
        dialog.fields.jobAuthorId = c.author;
        dialog.start({"%IP&"}, c.load, 0, "Pad:1");
        ASSERT_TRUE(dialog.waitForEnd()) << c.what;
        EXPECT_EQ(juce::StringArray({"P:1:0:Internal preset 'Pad:1'", c.itemMessage, "F:0"}), dialog.messages)
            << c.what;
        const auto& r = dialog.worker.result;
        EXPECT_EQ(juce::StringArray({"Pad:1"}), r.importedPresets) << c.what;
        EXPECT_TRUE(r.lastPresetFolder.isEmpty()) << c.what;
        EXPECT_EQ(!c.load && c.autoAssign, r.autoAssignTypeTags) << c.what;
        EXPECT_EQ(c.load || c.autoAssign ? -1 : c.type, r.typeTagId) << c.what;
        EXPECT_EQ(c.load ? -1 : c.author, r.authorId) << c.what;
    }
}

TEST(ImportWorker, ResultsCountsAndFolders)
{
    struct Case
    {
        const char* what;
        juce::StringArray files;
        std::map<juce::String, std::pair<bool, int>> outcomes; // default: success with 0 programs
        const char* bankFolder;
        const char* presetFolder;
        int presetsImported;
    };
    const Case cases[] = {
        {"nested folders give the outer one", {"/A/Sub/x.fxb", "/A/y.fxb"}, {}, "/A", "", 0},
        {"in either order", {"/A/y.fxb", "/A/Sub/x.fxb"}, {}, "/A", "", 0},
        {"siblings give the one that sorts first",
         {"/Banks/Pads/x.fxb", "/Banks/Leads/y.fxb"},
         {},
         "/Banks/Leads",
         "",
         0},
        {"unrelated folders give the first", {"/C/X/x.fxb", "/D/Y/y.fxb"}, {}, "/C/X", "", 0},
        {"folders differ in case only: not the same on Linux",
         {"/q/Pads/x.fxb", "/q/pads/y.fxb"},
         {},
         "/q/Pads",
         "",
         0},
        {"a failed bank leaves no folder and counts nothing",
         {"/F/x.fxb", "/G/p.fxp"},
         {{"/F/x.fxb", {false, 128}}},
         "",
         "/G",
         1},
        {"a bank of 128 programs and two presets",
         {"/F/x.fxb", "/G/p.fxp", "/G/q.fxp"},
         {{"/F/x.fxb", {true, 128}}},
         "/F",
         "/G",
         130},
    };
    for (const auto& c : cases)
    {
        FakeDialog dialog;
        dialog.itemOutcome = [&](const SImportItem& item)
        {
            const auto found = c.outcomes.find(item.nameOrPath);
            return found != c.outcomes.end() ? found->second : std::pair<bool, int>{true, 0};
        };
        dialog.start(c.files, false, 0);
        ASSERT_TRUE(dialog.waitForEnd()) << c.what;
        const auto& r = dialog.worker.result;
        EXPECT_EQ(juce::String(c.bankFolder), r.lastBankFolder) << c.what;
        EXPECT_EQ(juce::String(c.presetFolder), r.lastPresetFolder) << c.what;
        EXPECT_EQ(c.presetsImported, r.presetsImportedOrLoaded) << c.what;
        EXPECT_EQ(r.importedBanks.size() + r.failedBanks.size(), r.banksCount) << c.what;
    }
}

// The presets found already stored are counted for the items that succeeded: all of a bank's that
// its answer names, one for a preset (with the name it is stored under); a bank's programs that
// repeat one of the same bank are counted apart.
TEST(ImportWorker, CountsPresetsAlreadyStoredOfBanksAndPresets)
{
    FakeDialog dialog;
    const std::map<juce::String, std::pair<bool, int>> outcomes{{"/F/twice.fxb", {true, 128}},
                                                                {"/F/failed.fxb", {false, 128}},
                                                                {"/G/p.fxp", {true, 0}},
                                                                {"/G/q.fxp", {true, 0}}};
    dialog.itemOutcome = [&](const SImportItem& item) { return outcomes.at(item.nameOrPath); };
    dialog.findings = {
        {"/F/twice.fxb", {3, 64, {}}}, {"/F/failed.fxb", {5, 2, {}}}, {"/G/p.fxp", {1, 0, "Stored P"}}};
    dialog.start({"/F/twice.fxb", "/F/failed.fxb", "/G/p.fxp", "/G/q.fxp"}, false, 0);
    ASSERT_TRUE(dialog.waitForEnd());
    EXPECT_EQ(dialog.worker.result.presetsImportedOrLoaded, 130);
    EXPECT_EQ(dialog.worker.result.presetsAlreadyStored, 4);
    EXPECT_EQ(dialog.worker.result.presetsRepeatedInBanks, 64) << "counted apart from those stored before";
    EXPECT_EQ(dialog.worker.result.storedNames, juce::StringArray{"Stored P"});
}

TEST(ImportWorker, EstimatesFromTheAverageItemTime)
{
    FakeDialog dialog;
    dialog.itemMs = 100;
    dialog.start({"/1.fxp", "/2.fxp", "/3.fxp", "/4.fxp", "/5.fxp"}, false, 0);
    ASSERT_TRUE(dialog.waitForEnd(5000));
    ASSERT_EQ(5u, dialog.progresses.size());
    EXPECT_EQ(0, dialog.progresses[0].remainingMs) << "no average yet";
    // After one item of about 100 ms: (5 - 1 + 1) x the average.
    EXPECT_GE(dialog.progresses[1].remainingMs, 500);
    EXPECT_LT(dialog.progresses[1].remainingMs, 2500);
    EXPECT_GE(dialog.worker.result.averageMsPerItem, 100.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i + 1, dialog.progresses[static_cast<std::size_t>(i)].itemNumber);
}

TEST(ImportWorker, TimeOuts)
{
    {
        // A dialog that never answers the first progress message.
        FakeDialog dialog;
        dialog.answerProgress = false;
        dialog.start({"/a.fxp", "/b.fxp"}, false, 0);
        ASSERT_TRUE(dialog.waitForEnd());
        EXPECT_EQ(0, dialog.worker.result.processedCount);
        EXPECT_TRUE(dialog.items.empty());
        EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
    }
    {
        // An item that is never answered: it is withdrawn (it can no longer be taken to run),
        // counted as not done and recorded nowhere.
        FakeDialog dialog;
        dialog.answerItems = false;
        dialog.start({"/a.fxp", "/b.fxp"}, false, 0);
        ASSERT_TRUE(dialog.waitForEnd());
        const auto& r = dialog.worker.result;
        EXPECT_EQ(0, r.processedCount);
        EXPECT_TRUE(r.importedPresets.isEmpty() && r.failedPresets.isEmpty());
        EXPECT_FALSE(r.canceled);
        EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
        EXPECT_FALSE(dialog.worker.takeItem());
    }
    {
        // An item the dialog took before the wait ran out runs longer than the wait: the worker
        // waits for its answer, records it and goes on.
        FakeDialog dialog;
        dialog.itemOutcome = [](const SImportItem& item)
        {
            if (item.nameOrPath == "/a.fxp")
                juce::Thread::sleep(3 * FakeDialog::shortTimeouts().itemAnswerMs);
            return std::pair<bool, int>{true, 0};
        };
        dialog.start({"/a.fxp", "/b.fxp"}, false, 0);
        ASSERT_TRUE(dialog.waitForEnd(10000));
        const auto& r = dialog.worker.result;
        EXPECT_EQ(2, r.processedCount);
        EXPECT_EQ(juce::StringArray({"/a.fxp", "/b.fxp"}), r.importedPresets);
        EXPECT_TRUE(r.stopCause.isEmpty());
        EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
    }
}

TEST(ImportWorker, CancelWhileItemsRun)
{
    FakeDialog dialog;
    dialog.itemOutcome = [&](const SImportItem&)
    {
        // The exit is requested while the first item runs: it still ends, then the job stops.
        dialog.worker.signalThreadShouldExit();
        return std::pair<bool, int>{true, 0};
    };
    dialog.start({"/a.fxp", "/b.fxp", "/c.fxp"}, false, 0);
    ASSERT_TRUE(dialog.waitForEnd());
    EXPECT_EQ(juce::StringArray({"/a.fxp"}), dialog.worker.result.importedPresets);
    EXPECT_TRUE(dialog.worker.result.canceled);
    EXPECT_EQ(1u, dialog.items.size());
    EXPECT_EQ(std::vector<juce::String>({"F:1"}), dialog.finished);
}

// An item answered only after its job gave up waiting must not end the next job's wait for
// Start: the next import would otherwise begin without the user's Start.
TEST(ImportWorker, AnAnswerTooLateDoesNotStartTheNextJob)
{
    FakeDialog dialog;
    dialog.answerItems = false;
    dialog.start({"/a.fxp"}, false, 0);
    ASSERT_TRUE(dialog.waitForEnd());
    EXPECT_EQ(std::vector<juce::String>({"F:0"}), dialog.finished);
    dialog.worker.answer(dialog.jobNumber, true, 0); // the late answer of job 1

    dialog.answerItems = true;
    dialog.messages.clear();
    dialog.items.clear();
    dialog.start({"/b.fxp"}, false, -1);
    runMessagesFor(300);
    EXPECT_EQ(1, dialog.messages.size()) << "still waiting for Start";
    EXPECT_TRUE(dialog.items.empty());
    dialog.pressStart();
    ASSERT_TRUE(dialog.waitForEnd());
    EXPECT_EQ(1u, dialog.items.size());
    EXPECT_EQ(juce::StringArray({"/b.fxp"}), dialog.worker.result.importedPresets);
}

// Cancel or the dialog's destruction can come before the worker has begun its run: the request
// to exit, and its wake-up, still end the job (no unlimited wait for a Start that cannot come).
TEST(ImportWorker, AnExitRequestedBeforeTheRunBeginsEndsTheJob)
{
    for (int round = 0; round < 20; ++round)
    {
        FakeDialog dialog;
        dialog.start({"/a.fxp"}, false, -1);
        dialog.worker.signalThreadShouldExit();
        dialog.worker.notify();
        ASSERT_TRUE(dialog.waitForEnd(2000)) << "round " << round;
        EXPECT_TRUE(dialog.items.empty());
        EXPECT_EQ(std::vector<juce::String>({"F:1"}), dialog.finished);
    }
}

TEST(ImportWorker, DestroyedWhileWaiting)
{
    // The worker waits for Start without limit; its destruction wakes and joins it at once.
    auto dialog = std::make_unique<FakeDialog>(CImportBanksAndPresetsThread::STimeouts{});
    dialog->start({"/a.fxp"}, false, -1);
    runMessagesFor(50);
    const auto before = juce::Time::getMillisecondCounter();
    dialog.reset();
    EXPECT_LT(juce::Time::getMillisecondCounter() - before, 1000u);
}
} // namespace
