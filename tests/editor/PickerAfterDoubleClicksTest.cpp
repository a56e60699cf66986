// Double clicks through the X server, as a hurried user gives them: the bar's preset name
// double-clicked (the picker opens), then at once a preset double-clicked (it loads, the picker
// closes and the second click may land on the name again and reopen it). Whatever the clicks
// did, a hidden picker leaves no window on the screen, and a picker that shows acts on the next
// click on a preset and on files dropped on it. With a window manager too (openbox, started by the
// test), each click comes once it has handled the windows that came and went, as a person's click
// does. Openbox takes each click on a window first and passes it on; when the button is up before
// it has done so (a quick click, a busy machine), the window gets the press and the release at
// once, and JUCE's loop may leave both waiting: the harness then handles them as the shell's idle
// does.
#include "CPresetFilter.h"
#include "ChildProcess.h"
#include "EditorHarness.h"
#include "ImportBanksAndPresetsComponent.h"
#include "NelvoDb.h"
#include "OwnWindowManager.h"
#include "PresetPicker.h"
#include "PresetsChooser.h"
#include "ScreenProbe.h"

#include <FixturePaths.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool MoveTo(juce::Point<int> point)
{
    return nelvo::test::fakeMouseMove(point.x, point.y)
           && EditorHarness::PumpUntil([&] { return juce::Desktop::getMousePosition() == point; });
}

bool Click()
{
    return nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds)
           && nelvo::test::fakeMouseButton(1, true) && nelvo::test::fakeMouseButton(1, false);
}

// A quick click that reaches the picker while the message thread waits for an answer of the X
// server (JUCE asks it where the pointer is on its timers, and waits for it when it paints): Xlib
// then holds the press and the release for JUCE's connection, and nothing more comes in. With a
// window manager, one held up (pause stops it and lets it go on) until the button is up again, so
// that it passes the press and the release on together, as it does on a busy machine.
bool QuickClickDuringAWait(const std::function<void(bool)>& pause)
{
    if (!nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds))
        return false;
    if (pause)
        pause(true);
    const bool given = nelvo::test::fakeMouseButton(1, true) && nelvo::test::fakeMouseButton(1, false);
    if (pause)
        pause(false);
    // Once the window manager has answered a request sent after the click, it has passed the
    // click on. Then the message thread waits for the server (it asks where the pointer is).
    if (!given || !nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds))
        return false;
    juce::Desktop::getMousePosition();
    return true;
}

// The clicks given have been handled and what they did has come to rest (either outcome of a
// double click is a valid one; a slow machine only takes the other branch of the steps that
// follow): a window manager has passed them on (it handles what reaches it in turn, and answers a
// request sent after them); JUCE's connection has read every event that the X server sent it
// before an answer to a request of its own (the pointer's position); JUCE has handled those
// events and the messages they posted; and then atRest holds.
template <typename AtRest>
bool Settle(AtRest atRest)
{
    if (!nelvo::test::windowManagerCaughtUp(nelvo::test::kWaitMilliseconds))
        return false;
    juce::Desktop::getMousePosition();
    EditorHarness::HandleKeptBackEvents();
    return nelvo::test::runPostedMessages() && EditorHarness::PumpUntil(atRest);
}

juce::Point<int> CellCentre(PresetPicker& picker, int cell)
{
    auto& table = picker.presetsChooser->getTable();
    return table.localPointToGlobal(table.getCellPosition(cell).getCentre());
}

// How the second click of each double click comes: with the first, before the program has seen
// either (a busy message thread), or once the first has done what it does (a quick one).
enum class Pace
{
    Together,
    AfterTheFirstActed
};

// pauseWindowManager: stops the test's window manager and lets it go on (empty without one).
void DoubleClickRounds(const std::function<void(bool)>& pauseWindowManager)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    ASSERT_NE(h.Open(), nullptr);
    std::vector<long long> ids;
    {
        auto& db = h.editor->GetPilot().GetDb();
        DbError error;
        const std::uint8_t data[] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (const char* name : {"Amber", "Birch", "Cedar", "Dune"})
        {
            long long id = 0;
            ASSERT_TRUE(db.InsertPreset(name, 1, data, sizeof(data), error, db.CurrentUser.ID, 1700000000, &id))
                << error.ToString();
            ids.push_back(id);
        }
    }
    h.Close();
    auto* editor = h.Open(60, 60);
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    auto& filter = *h.processor->presetFilter;
    filter.mode = 0;
    bar.ApplyBankMode();
    ASSERT_EQ(bar.dbPresets.size(), ids.size());
    auto& name = bar.presetDisplay;
    ASSERT_TRUE(h.PumpUntil([&] { return name.isShowing() && name.isEnabled(); }));
    const auto fxp = juce::File::createTempFile(".fxp");
    ASSERT_TRUE(fxp.replaceWithText("not a preset"));

    const auto pickerShows = [&] { return bar.presetPicker != nullptr && nelvo::test::isOnScreen(*bar.presetPicker); };
    // A hidden picker leaves nothing on the screen: a window of it still mapped (or not yet let
    // go by the window manager) would take the clicks and drops meant for what lies below.
    const auto pickerGone = [&]
    {
        return bar.presetPicker == nullptr
               || (!bar.presetPicker->isVisible()
                   && (bar.presetPicker->getPeer() == nullptr
                       || nelvo::test::windowIsWithdrawn(bar.presetPicker->getPeer()->getNativeHandle())));
    };
    // Where a double click leaves the picker: shown and on the screen, or hidden and off it.
    const auto pickerAtRest = [&] { return pickerShows() || pickerGone(); };
    int round = 0;
    const Pace paces[] = {Pace::Together, Pace::AfterTheFirstActed};
    for (const auto namePace : paces)
        for (const auto presetPace : paces)
        for (int repeat = 0; repeat < 5; ++repeat, ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            // The bar's name double-clicked: the picker opens (and may be closed by the second
            // click again, when the pointer was put on the current preset).
            ASSERT_TRUE(h.PumpUntil(pickerGone)) << "the hidden picker's window stays on the screen";
            ASSERT_TRUE(MoveTo(name.getScreenBounds().getCentre()));
            ASSERT_TRUE(Click());
            if (namePace == Pace::AfterTheFirstActed)
                ASSERT_TRUE(h.PumpUntil(pickerShows)) << "the first click opens the picker";
            ASSERT_TRUE(Click());
            ASSERT_TRUE(Settle(pickerAtRest));
            if (!pickerShows())
            {
                ASSERT_TRUE(h.PumpUntil(pickerGone)) << "the hidden picker's window stays on the screen";
                ASSERT_TRUE(MoveTo(name.getScreenBounds().getCentre()));
                ASSERT_TRUE(Click());
                ASSERT_TRUE(h.PumpUntil(pickerShows)) << "a click on the name opens the picker";
            }
            auto& picker = *bar.presetPicker;

            // A preset other than the current one double-clicked.
            const int target = static_cast<int>((round + 1) % ids.size());
            const auto targetId = ids[static_cast<std::size_t>(target)];
            ASSERT_TRUE(MoveTo(CellCentre(picker, target)));
            ASSERT_TRUE(Click());
            if (presetPace == Pace::AfterTheFirstActed)
                ASSERT_TRUE(h.PumpUntil([&] { return !picker.isVisible(); })) << "the click closes the picker";
            ASSERT_TRUE(Click());
            ASSERT_TRUE(nelvo::test::runPostedMessages());
            EXPECT_TRUE(h.PumpUntil([&] { return filter.currentPresetId == targetId; })) << "the click loads";
            ASSERT_TRUE(Settle(pickerAtRest));

            // Whatever the clicks left, the picker is opened now if it is not open.
            if (!pickerShows())
            {
                ASSERT_TRUE(h.PumpUntil(pickerGone)) << "the hidden picker's window stays on the screen";
                ASSERT_TRUE(MoveTo(name.getScreenBounds().getCentre()));
                ASSERT_TRUE(Click());
                ASSERT_TRUE(h.PumpUntil(pickerShows)) << "a click on the name opens the picker";
            }
            // A click on another preset loads it, also one that comes while the message thread
            // waits for the X server.
            const int next = static_cast<int>((round + 2) % ids.size());
            ASSERT_TRUE(MoveTo(CellCentre(picker, next)));
            ASSERT_TRUE(QuickClickDuringAWait(pauseWindowManager));
            EXPECT_TRUE(h.PumpUntil([&] { return filter.currentPresetId == ids[static_cast<std::size_t>(next)]; }))
                << "the shown picker ignores a click on a preset";
            EXPECT_TRUE(h.PumpUntil([&] { return !picker.isVisible(); }));

            if (round % 5 == 4)
            {
                // A file dropped on the shown picker starts an import (the dialog then waits).
                ASSERT_TRUE(h.PumpUntil(pickerGone)) << "the hidden picker's window stays on the screen";
                ASSERT_TRUE(MoveTo(name.getScreenBounds().getCentre()));
                ASSERT_TRUE(Click());
                ASSERT_TRUE(h.PumpUntil(pickerShows));
                EditorHarness::DropOnPresetsList(picker, fxp);
                EXPECT_TRUE(h.PumpUntil([&] { return bar.IsImportJobRunning(); }))
                    << "the shown picker ignores a drop";
                ASSERT_TRUE(h.PumpUntil([&]
                                        { return bar.importComponent != nullptr
                                                 && bar.importComponent->jobDialog != nullptr; }));
                bar.importComponent->jobDialog->closeButtonPressed();
                ASSERT_TRUE(h.PumpUntil([&] { return !bar.IsImportJobRunning(); }, 20000));
                picker.setVisible(false);
                ASSERT_TRUE(h.PumpUntil([&] { return !picker.isVisible(); }));
                ASSERT_TRUE(nelvo::test::runPostedMessages());
            }
        }
    fxp.deleteFile();
}
} // namespace

TEST(PickerAfterDoubleClicks, AShownPickerLoadsAClickedPresetAndTakesADrop)
{
    DoubleClickRounds({});
}

TEST(PickerAfterDoubleClicks, AShownPickerLoadsAClickedPresetAndTakesADropUnderAWindowManager)
{
    nelvo::test::OwnWindowManager manager;
    if (!manager.installed())
        GTEST_SKIP() << nelvo::test::OwnWindowManager::path << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(manager.runs());
    DoubleClickRounds([&](bool paused) { manager.pause(paused); });
}
