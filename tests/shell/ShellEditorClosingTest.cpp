// The editor's life in a plain host: built once for effEditGetRect and effEditOpen, of the size the
// host was told whatever the order of the host's requests, and closed safely in any order the host
// closes things (the editor or the plug-in first, with a file chooser or a dialog of the bar still
// open); and the import dialog over a small editor. Runs under Xvfb; skipped without a display.
// Meant for the sanitizer build as much as for the normal one.
#include "TestPictures.h"
#include "ChildProcess.h"
#include "HoldsOpeningLock.h"
#include "RawHostEditor.h"
#include "ScreenProbe.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using nelvo::test::HostWindow;
using nelvo::test::idleEditorUntil;
using nelvo::test::RawHost;
using nelvo::test::RawHostEditor;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

namespace
{
constexpr const auto& kFixture = fp::config::fixture_effect_params::kConfig;
// The bar's automatic layout above an editor narrower than the bar's one-row width: two rows.
constexpr int kBarHeight = 38;
constexpr int kToldWidth = kFixture.editorWidth;
constexpr int kToldHeight = kFixture.editorHeight + kBarHeight;


using Size = nelvo::test::EditorSize;

bool childHasSize(HostWindow& window, Size size)
{
    int width = 0, height = 0;
    bool mapped = false;
    return window.childWindow(width, height, mapped) && mapped && width == size.width && height == size.height;
}

void click(int x, int y)
{
    nelvo::test::fakeMouseMove(x, y);
    nelvo::test::fakeMouseButton(1, true);
    nelvo::test::fakeMouseButton(1, false);
}

// What the bar has open when the host starts closing, opened as a person does: the first item of
// the bank menu or of the preset menu (the menu buttons at the left of the bar's two rows).
enum class Opened
{
    nothing,
    fileChooser, // "Import banks...": "Select one or more ... banks to import."
    importDialog // "Import internal preset...": the import dialog, waiting for the user's Start
};

struct OpenedWindow
{
    int menuButtonY; // the menu button's centre, from the top of the editor
    int item;        // the menu item, counted from 0
    const char* title; // what it is, for the messages
};

OpenedWindow openedWindow(Opened opened)
{
    switch (opened)
    {
        case Opened::fileChooser: return {10, 0, "file chooser"};
        case Opened::importDialog: return {28, 1, "import dialog"};
        case Opened::nothing: break;
    }
    return {0, 0, nullptr};
}

// Whether a window wider than a menu shows beside the host's (the file chooser, the dialog).
bool showsDialog(HostWindow& window)
{
    return window.widestOtherWindow() >= 300;
}

// Opens the menu and clicks the item until what it opens shows; false when nothing showed. JUCE's
// menus take no click in their first quarter second: the click is repeated while the menu is up.
bool chooseFromMenu(RawHost& host, HostWindow& window, const OpenedWindow& opened)
{
    click(20, opened.menuButtonY);
    int x = 0, y = 0, width = 0, height = 0;
    const auto menuShows = [&] { return window.topmostOtherWindow(x, y, width, height) && width < 300; };
    if (!idleEditorUntil(host, window, menuShows))
        return false;
    // Items of 20 pixels below the menu's border.
    const int itemX = x + width / 2, itemY = y + 2 + opened.item * 20 + 10;
    return idleEditorUntil(host, window,
                           [&]
                           {
                               if (showsDialog(window))
                                   return true;
                               if (menuShows())
                                   click(itemX, itemY);
                               return false;
                           });
}

struct Bounds
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The screen bounds of what is drawn nearest to the bottom right corner of a window (a rectangle
// wholly on the screen): the first pixel of another colour than the corner's, met in order of
// distance from the corner, and every pixel joined to it that is not of the corner's colour (a
// control's outline and what it holds). False when the window shows one colour only.
bool bottomRightControl(const Bounds& window, Bounds& control)
{
    std::vector<std::uint32_t> pixels;
    if (!nelvo::test::grabScreenRect(window.x, window.y, window.width, window.height, pixels))
        return false;
    const int w = window.width, h = window.height;
    const std::uint32_t background = pixels[std::size_t(w) * h - 1];
    const auto differs = [&](int px, int py) { return pixels[std::size_t(py) * w + px] != background; };
    int seedX = -1, seedY = -1;
    for (int distance = 0; distance < w + h - 1 && seedX < 0; ++distance)
        for (int dx = 0; dx <= distance && seedX < 0; ++dx)
        {
            const int px = w - 1 - dx, py = h - 1 - (distance - dx);
            if (px >= 0 && py >= 0 && differs(px, py))
                seedX = px, seedY = py;
        }
    if (seedX < 0)
        return false;
    int left = seedX, right = seedX, top = seedY, bottom = seedY;
    std::vector<bool> seen(pixels.size(), false);
    std::vector<std::pair<int, int>> todo{{seedX, seedY}};
    seen[std::size_t(seedY) * w + seedX] = true;
    while (!todo.empty())
    {
        const auto [px, py] = todo.back();
        todo.pop_back();
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
        for (int ny = py - 1; ny <= py + 1; ++ny)
            for (int nx = px - 1; nx <= px + 1; ++nx)
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[std::size_t(ny) * w + nx] && differs(nx, ny))
                {
                    seen[std::size_t(ny) * w + nx] = true;
                    todo.emplace_back(nx, ny);
                }
    }
    control = {window.x + left, window.y + top, right - left + 1, bottom - top + 1};
    return true;
}

struct ClosingCase
{
    const char* name;
    bool editorOpened; // false: the host only asked for the size
    Opened opened;
    bool editorClosedFirst; // effEditClose before effClose
};

const ClosingCase closingCases[] = {
    {"SizeAskedOnly", false, Opened::nothing, false},
    {"EditorLeftOpen", true, Opened::nothing, false},
    {"EditorClosedFirst", true, Opened::nothing, true},
    {"FileChooserLeftOpen", true, Opened::fileChooser, false},
    {"FileChooserOpenEditorClosedFirst", true, Opened::fileChooser, true},
    {"DialogLeftOpen", true, Opened::importDialog, false},
    {"DialogOpenEditorClosedFirst", true, Opened::importDialog, true},
};

class ShellEditorClosing : public ::testing::TestWithParam<ClosingCase>
{
};

// The fault this guards against was a race: each order runs several times.
constexpr int kRounds = 4;
} // namespace

TEST_P(ShellEditorClosing, NoOrderOfClosingCrashesOrLeavesAWindowBehind)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    const auto& c = GetParam();
    const auto window = openedWindow(c.opened);

    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        RawHostEditor editor;
        ASSERT_TRUE(editor.setUpWindow()) << editor.failure();
        auto& host = editor.host;
        HostWindow& hostWindow = *editor.window;
        const Size size = editor.told;

        if (c.editorOpened)
        {
            ASSERT_TRUE(editor.open()) << editor.failure();
            ASSERT_TRUE(idleEditorUntil(*host, hostWindow, [&] { return childHasSize(hostWindow, size); }));
        }

        if (window.title != nullptr)
        {
            ASSERT_TRUE(chooseFromMenu(*host, hostWindow, window)) << "the bar opened no " << window.title;
        }

        if (c.editorClosedFirst)
        {
            EXPECT_EQ(host->dispatch(effEditClose), 0);
            // The host calls effEditIdle no more: whatever the editor opened is gone at once.
            hostWindow.sync();
            if (window.title != nullptr)
                EXPECT_FALSE(showsDialog(hostWindow)) << "the " << window.title << " stayed";
        }

        // effClose (and dlclose) while whatever is left is still there.
        host.reset();
        hostWindow.sync();
        if (window.title != nullptr)
            EXPECT_FALSE(showsDialog(hostWindow)) << "the " << window.title << " stayed";
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ShellEditorClosing, ::testing::ValuesIn(closingCases),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// The import dialog opened from an editor narrower than itself, at the screen's edge: a window of
// its own on the desktop (not inside the host's window), wholly on the screen, its Start button
// there to be clicked. Its picture is left as import-dialog.ppm among the tests' pictures.
TEST(ShellImportDialog, AWindowOfItsOwnWhollyOnTheScreenOverASmallEditor)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    RawHostEditor editor;
    ASSERT_TRUE(editor.setUp()) << editor.failure();
    RawHost& host = *editor.host;
    HostWindow& window = *editor.window;
    const Size size = editor.told;
    ASSERT_TRUE(idleEditorUntil(host, window, [&] { return childHasSize(window, size); }));
    ASSERT_TRUE(chooseFromMenu(host, window, openedWindow(Opened::importDialog)));

    // Only the top-level windows are searched: the dialog is one of them.
    int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    window.screenSize(screenWidth, screenHeight);
    ASSERT_TRUE(window.topmostOtherWindow(x, y, width, height));
    EXPECT_GT(width, size.width);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + width, screenWidth);
    EXPECT_LE(y + height, screenHeight);
    // Once painted, the title bar beside the editor is not black.
    std::uint32_t title = 0;
    EXPECT_TRUE(idleEditorUntil(
        host, window, [&] { return nelvo::test::readScreenPixel(x + width - 30, y + 4, title) && title != 0; }));
    nelvo::test::saveScreenRect(0, 0, std::max(x + width, size.width), std::max(y + height, size.height),
                                nelvo::test::picturePath("import-dialog.ppm"));

    // Start, the control at the bottom right, clicked at its centre: the job runs and the dialog
    // closes at its end. A button is wider than high; it shows once the dialog has painted it.
    Bounds start;
    ASSERT_TRUE(idleEditorUntil(host, window,
                                [&]
                                {
                                    return bottomRightControl({x, y, width, height}, start)
                                           && start.width > start.height && start.height >= 10;
                                }))
        << "no button at the dialog's bottom right";
    click(start.x + start.width / 2, start.y + start.height / 2);
    EXPECT_TRUE(idleEditorUntil(host, window, [&] { return !showsDialog(window); }));
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

namespace
{
// In which order the host asks for the size, opens the editor and sizes its own window.
enum class Step
{
    askSize,
    open,
    hostWindowToToldSize,
    hostWindowToWrappedSize, // a host that sized its window before the bar was known
    editorWindowToWrappedSize // a configure event of an older size arriving late
};

struct SizeCase
{
    const char* name;
    std::vector<Step> steps;
};

const SizeCase sizeCases[] = {
    {"AskOpenResize", {Step::askSize, Step::open, Step::hostWindowToToldSize}},
    {"OpenAskResize", {Step::open, Step::askSize, Step::hostWindowToToldSize}},
    {"OpenResizeSmallerAsk", {Step::open, Step::hostWindowToWrappedSize, Step::askSize}},
    {"AskOpenEditorWindowShrunk", {Step::askSize, Step::open, Step::editorWindowToWrappedSize}},
};

class ShellEditorSize : public ::testing::TestWithParam<SizeCase>
{
};
} // namespace

// The size the host is told is the size drawn, from the first answer on: the bar's room is in it,
// and the wrapped editor is whole below the bar.
TEST_P(ShellEditorSize, TheToldSizeIsTheDrawnSizeInAnyOrder)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    ASSERT_TRUE(editor.load()) << editor.failure();
    RawHost& host = *editor.host;
    host.start();
    ASSERT_TRUE(editor.showWindow({kToldWidth, kToldHeight})) << editor.failure();
    HostWindow& window = *editor.window;
    for (const auto step : GetParam().steps)
    {
        switch (step)
        {
            case Step::askSize:
            {
                const Size told = nelvo::test::askEditorSize(host);
                EXPECT_EQ(told.width, kToldWidth);
                EXPECT_EQ(told.height, kToldHeight);
                break;
            }
            case Step::open: ASSERT_TRUE(editor.open()) << editor.failure(); break;
            case Step::hostWindowToToldSize: window.resize(kToldWidth, kToldHeight); break;
            case Step::hostWindowToWrappedSize: window.resize(kFixture.editorWidth, kFixture.editorHeight); break;
            case Step::editorWindowToWrappedSize:
                ASSERT_TRUE(window.resizeChild(kFixture.editorWidth, kFixture.editorHeight));
                break;
        }
    }
    // The host follows the editor's requests (audioMasterSizeWindow) by sizing its window.
    window.resize(kToldWidth, kToldHeight);

    EXPECT_TRUE(idleEditorUntil(host, window, [&] { return childHasSize(window, {kToldWidth, kToldHeight}); }))
        << "the editor's window does not have the told size";
    const Size again = nelvo::test::askEditorSize(host);
    EXPECT_EQ(again.width, kToldWidth);
    EXPECT_EQ(again.height, kToldHeight);

    // The wrapped editor's last row is drawn, below the bar.
    unsigned int bottomLeft = 0, bottomRight = 0;
    EXPECT_TRUE(idleEditorUntil(host, window,
                                [&]
                                {
                                    return window.pixelAt(10, kToldHeight - 2, bottomLeft)
                                           && window.pixelAt(kToldWidth - 10, kToldHeight - 2, bottomRight)
                                           && bottomLeft == fx::kEditorLeftColour
                                           && bottomRight == fx::kEditorRightColour;
                                }))
        << std::hex << "bottom row shows " << bottomLeft << " and " << bottomRight;

    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, ShellEditorSize, ::testing::ValuesIn(sizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// effEditGetRect builds the editor the host then opens: the presets file is opened once per
// opening, and a second opening opens it once more.
TEST(ShellEditorOpening, EachOpeningBuildsTheEditorOnceAndOpensThePresetsFileOnce)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    ASSERT_TRUE(editor.load()) << editor.failure();
    RawHost& host = *editor.host;
    host.start();

    const auto openings = [&]
    {
        const std::string log = editor.sandbox.logText("PlugVo");
        int count = 0;
        // A fresh home: the first opening creates the file.
        for (const std::string line : {" got opened successfully.", " got created successfully."})
            for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
                ++count;
        return count;
    };

    ASSERT_TRUE(editor.showWindow({kToldWidth, kToldHeight})) << editor.failure();
    HostWindow& window = *editor.window;
    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE("opening " + std::to_string(opening));
        ASSERT_TRUE(editor.askSize()) << editor.failure();
        ASSERT_TRUE(editor.open()) << editor.failure();
        // (The file opens on a thread of its own.)
        EXPECT_TRUE(idleEditorUntil(
            host, window,
            [&] {
                return childHasSize(window, {kToldWidth, kToldHeight}) && openings() >= opening;
            },
            nelvo::test::kOpeningMilliseconds));
        EXPECT_EQ(openings(), opening);
        EXPECT_EQ(host.dispatch(effEditClose), 0);
    }
}

namespace
{
const nelvo::test::ChildRole holdsOpening("ShellEditorOpening.HoldsOpening", nelvo::test::holdOpeningLock);

bool isLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}
} // namespace

// An opening of the presets file that outlives its editor (here it waits for another instance's)
// is left to end on its own thread, and the host's unloading of the library right after neither
// waits for it nor takes its code away under it: the library stays loaded, and the opening ends
// there once told to stop.
TEST(ShellEditorOpening, AnOpeningThatOutlivesTheEditorNeitherHoldsTheUnloadingNorLosesItsCode)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    ASSERT_TRUE(editor.setUp()) << editor.failure();
    RawHost& host = *editor.host;
    const auto logged = [&](const std::string& text)
    { return editor.sandbox.logText("PlugVo").find(text) != std::string::npos; };
    // The first opening makes the file.
    ASSERT_TRUE(idleEditorUntil(
        host, *editor.window, [&] { return logged(" got created successfully."); },
        nelvo::test::kOpeningMilliseconds));
    EXPECT_EQ(host.dispatch(effEditClose), 0);
    std::string path;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(editor.sandbox.root()))
        if (entry.path().extension() == ".NelvotrixPresets")
            path = entry.path().string();
    ASSERT_FALSE(path.empty());

    nelvo::test::ChildProcess other("ShellEditorOpening.HoldsOpening", {path});
    char byte = 0;
    ASSERT_TRUE(other.awaitReport(byte)) << other.waitForEnd(0);
    ASSERT_TRUE(editor.open()) << editor.failure();
    ASSERT_TRUE(idleEditorUntil(
        host, *editor.window, [&] { return logged("Another instance is opening the presets file"); },
        nelvo::test::kOpeningMilliseconds));
    EXPECT_EQ(host.dispatch(effEditClose), 0);
    const std::string wrapper = editor.wrapper();
    editor.host.reset(); // effClose and the unloading
    EXPECT_TRUE(isLoaded(wrapper)) << "unloaded while its opening ran";

    other.release();
    EXPECT_EQ(other.waitForEnd(), "exit 0");
}
