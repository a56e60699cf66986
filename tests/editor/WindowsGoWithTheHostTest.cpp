// The host hides its plug-in window: our windows that belong to it (the picker and its question,
// the import dialog, JUCE's file chooser) leave the screen with it, as soon as our loop has
// handled what the X server told of the unmapping, not at the next look of a timer (under openbox,
// after the host had shown its window again at once, a chooser stayed on the screen 0.6 s, the
// picker and the import dialog 0.3 s). Only the loop's handling of X events runs between the
// unmapping and the check, no timer.
#include "AwaitOnScreen.h"
#include "CInfoComponent.h"
#include "EditorHarness.h"
#include "EditorWindowFollower.h"
#include "ImportBanksAndPresetsComponent.h"
#include "JuceXEvents.h"
#include "MessagePump.h"
#include "NelvoEditor.h"
#include "OwnWindowManager.h"
#include "PresetPicker.h"
#include "ScreenProbe.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace
{
struct Opened
{
    const char* name;
    juce::Component::SafePointer<juce::Component> window;
};

// Counts the firings of a timer at the walk's interval: once it has fired twice, the walk over our
// windows has run since it was started (JUCE fires timers that are due in the order they fall
// due).
struct Walks : private juce::Timer
{
    Walks() { startTimer(EditorWindowFollower::intervalMs); }
    ~Walks() override { stopTimer(); }
    void timerCallback() override { ++fired; }
    int fired = 0;
};

bool allOnScreen(const std::vector<Opened>& windows)
{
    for (const auto& w : windows)
        if (w.window == nullptr || !nelvo::test::isOnScreen(*w.window))
            return false;
    return true;
}

// The windows of ours that the server still shows, or whose frame a window manager still holds.
std::string stillShown(const std::vector<Opened>& windows)
{
    std::string names;
    for (const auto& w : windows)
        if (w.window != nullptr && w.window->getPeer() != nullptr
            && !nelvo::test::windowIsWithdrawn(w.window->getPeer()->getNativeHandle()))
            names += std::string(names.empty() ? "" : ", ") + w.name;
    return names;
}
} // namespace

TEST(WindowsGoWithTheHost, AsSoonAsTheLoopHandlesTheUnmappingAfterAQuickCycleUnderOpenbox)
{
    nelvo::test::OwnWindowManager openbox;
    if (!openbox.installed())
        GTEST_SKIP() << nelvo::test::OwnWindowManager::path << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(openbox.runs());

    // What each case opens over the editor.
    using Open = std::function<std::vector<Opened>(NelvoPilot&, const nelvo::test::TempFolder&)>;
    const std::vector<std::pair<const char*, Open>> cases{
        {"the picker and its donation question",
         [](NelvoPilot& bar, const nelvo::test::TempFolder&) -> std::vector<Opened>
         {
             bar.OpenPresetPicker(false);
             if (bar.presetPicker == nullptr
                 || !EditorHarness::PumpUntil([&] { return nelvo::test::isOnScreen(*bar.presetPicker); }))
                 return {};
             auto& picker = *bar.presetPicker;
             picker.infoComponent->buttonClicked(&picker.infoComponent->donateButton);
             return {{"picker", &picker}, {"donation question", nelvo::test::awaitOnScreen<juce::AlertWindow>()}};
         }},
        {"the import dialog and the save chooser",
         [](NelvoPilot& bar, const nelvo::test::TempFolder& folder) -> std::vector<Opened>
         {
             auto& import = *bar.importComponent;
             import.setSize(520, 160);
             import.startJob({"/presets/Warm.fxp"}, false, -1, nullptr, {});
             if (!EditorHarness::PumpUntil([&]
                                           {
                                               return import.jobDialog != nullptr
                                                      && nelvo::test::isOnScreen(*import.jobDialog);
                                           }))
                 return {};
             import.jobDialog->setTopLeftPosition(700, 620);
             bar.ShowFileChooser(FileChooserRequest{false, false, false, false}, folder / "Lead.fxp");
             return {{"import dialog", import.jobDialog.get()},
                     {"chooser", nelvo::test::awaitOnScreen<juce::FileChooserDialogBox>()}};
         }},
    };

    for (const auto& [what, open] : cases)
    {
        SCOPED_TRACE(what);
        EditorHarness h{NELVO_EDITOR_FIXTURE_SCRIPT};
        NelvoEditor* editor = h.Open(60, 60);
        ASSERT_NE(editor, nullptr);
        auto& bar = editor->GetPilot();
        auto* host = h.window->getPeer()->getNativeHandle();
        nelvo::test::TempFolder folder;
        const auto windows = open(bar, folder);
        ASSERT_FALSE(windows.empty());
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return allOnScreen(windows); })) << "not all of them show";

        // The host shows its window again at once, then, once the walks have seen all back on the
        // screen, hides it for a while.
        ASSERT_TRUE(nelvo::test::mapWindow(host, false) && nelvo::test::mapWindow(host, true));
        {
            Walks walks;
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 3 && allOnScreen(windows); }));
        }
        ASSERT_TRUE(nelvo::test::mapWindow(host, false));
        // Nothing of the loop but its handling of X events; the server has taken what our code
        // sent before the test's sync (openbox lets a frame go once it has seen its window
        // withdrawn).
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        const double deadline = nelvo::test::monotonicMilliseconds() + nelvo::test::kWaitMilliseconds;
        std::string shown;
        for (;;)
        {
            nelvo::test::handleXEventsOnly();
            XSync(d, False);
            shown = stillShown(windows);
            if (shown.empty() || nelvo::test::monotonicMilliseconds() > deadline)
                break;
            juce::Thread::yield();
        }
        XCloseDisplay(d);
        EXPECT_EQ("", shown) << "on the screen while the host's window is hidden";

        // Back with the host's window.
        ASSERT_TRUE(nelvo::test::mapWindow(host, true));
        EXPECT_TRUE(EditorHarness::PumpUntil([&] { return allOnScreen(windows); })) << "not all of them came back";
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (auto* modal = it->window.getComponent(); modal != nullptr && modal->isCurrentlyModal())
                modal->exitModalState(0);
        if (bar.presetPicker != nullptr)
            bar.presetPicker->closeWithResult(0);
        bar.importComponent->cancelJob();
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return !bar.importComponent->isJobRunning(); }));
    }
}
