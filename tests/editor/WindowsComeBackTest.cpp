// The host hides its plug-in window and shows it again, many times, while JUCE's file chooser and
// its "New Folder" question are open over the editor, beside one of our own dialogs: each window
// comes back where it was, and in its stacking order (the question above the chooser it belongs
// to, the chooser above our dialog opened before it, all above the host's window), with a window
// manager (the tests' own, and openbox where it is installed) and without one. The loop runs as the shell runs it at the host's idle calls. Reads the X
// server's view of the windows, so Xlib's macros stay in this file.
#include "AwaitOnScreen.h"
#include "CountedXConnections.h"
#include "EditorHarness.h"
#include "EditorWindowFollower.h"
#include "GuiEnvironment.h"
#include "ImportBanksAndPresetsComponent.h"
#include "JuceXEvents.h"
#include "MessagePump.h"
#include "NelvoEditor.h"
#include "OwnWindowManager.h"
#include "ScreenProbe.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "TestWindowManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <X11/Xlib.h>

namespace
{
// Reads the screen once it is accepted, running the loop as the shell runs it at the host's idle
// calls (as EditorHarness::PumpUntil does).
template <typename Read, typename Accept>
auto readWhenIdle(Read read, Accept accept)
{
    return nelvo::test::readWhen(
        [&]
        {
            EditorHarness::HandleKeptBackEvents();
            return read();
        },
        accept);
}

unsigned long nativeWindow(juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
}

// What the X server shows of a few windows: where each one's top-left corner lies on the screen,
// whether it shows, and the order of the screen's top-level windows that hold them (bottom first).
struct ScreenView
{
    struct Window
    {
        int x = 0, y = 0;
        bool viewable = false;
        int stackIndex = -1; // of the top-level window that holds it
    };
    std::vector<Window> windows;

    bool operator==(const ScreenView&) const = default;
};

// On the test's connection d.
ScreenView readScreen(Display* d, const std::vector<unsigned long>& windows)
{
    ScreenView screen;
    const ::Window root = DefaultRootWindow(d);
    std::vector<::Window> stack;
    {
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, root, &rootReturn, &parent, &children, &count))
            stack.assign(children, children + count);
        if (children != nullptr)
            XFree(children);
    }
    for (const auto w : windows)
    {
        ScreenView::Window s;
        XWindowAttributes a{};
        ::Window child = 0;
        s.viewable = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
        XTranslateCoordinates(d, w, root, 0, 0, &s.x, &s.y, &child);
        ::Window current = w;
        for (int depth = 0; depth < 16; ++depth)
        {
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            const bool read = XQueryTree(d, current, &rootReturn, &parent, &children, &count);
            if (children != nullptr)
                XFree(children);
            if (!read || parent == 0)
                break;
            if (parent == root)
            {
                for (size_t i = 0; i < stack.size(); ++i)
                    if (stack[i] == current)
                        s.stackIndex = (int)i;
                break;
            }
            current = parent;
        }
        screen.windows.push_back(s);
    }
    return screen;
}

ScreenView readScreen(const std::vector<unsigned long>& windows)
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return {};
    auto screen = readScreen(d, windows);
    XCloseDisplay(d);
    return screen;
}

std::string describe(const ScreenView& screen, const std::vector<const char*>& names)
{
    std::string text;
    for (size_t i = 0; i < screen.windows.size() && i < names.size(); ++i)
    {
        const auto& w = screen.windows[i];
        text += std::string(names[i]) + " at " + std::to_string(w.x) + "," + std::to_string(w.y)
                + (w.viewable ? " shown" : " hidden") + ", stacked " + std::to_string(w.stackIndex) + "; ";
    }
    return text;
}

// The screen's top-level window that holds window (a window manager's frame, or the window
// itself); 0 when the tree cannot be read.
::Window topLevelOf(Display* d, unsigned long window)
{
    ::Window current = (::Window)window;
    for (int depth = 0; depth < 16; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        const bool read = XQueryTree(d, current, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        if (!read || parent == 0)
            return 0;
        if (parent == root)
            return current;
        current = parent;
    }
    return 0;
}

// Waits, without running the loop (no timer of the editor's runs), until the server shows window's
// top-left corner at x, y.
bool serverShowsAt(Display* d, unsigned long window, int x, int y)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)nelvo::test::kWaitMilliseconds;
    for (;;)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        XSync(d, False);
        if (XTranslateCoordinates(d, (::Window)window, DefaultRootWindow(d), 0, 0, &rootX, &rootY, &child)
            && rootX == x && rootY == y)
            return true;
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(2);
    }
}

// Counts its firings at the interval of the walk over the windows that follow others: JUCE fires
// timers that are due in the order they fall due, so once it has fired twice, the walk has run
// since it was started.
struct AfterWalks : private juce::Timer
{
    AfterWalks() { startTimer(EditorWindowFollower::intervalMs); }
    ~AfterWalks() override { stopTimer(); }
    void timerCallback() override { ++fired; }
    int fired = 0;
};

juce::TextButton* buttonOf(juce::Component& window, const juce::String& text)
{
    std::vector<juce::Component*> open{&window};
    while (!open.empty())
    {
        auto* c = open.back();
        open.pop_back();
        if (auto* button = dynamic_cast<juce::TextButton*>(c); button != nullptr && button->getButtonText() == text)
            return button;
        for (auto* child : c->getChildren())
            open.push_back(child);
    }
    return nullptr;
}

// The editor in a host's window at 60, 60 around the fixture plug-in, and the dialogs that the
// tests open over it, each once on the screen: one of our own (the import dialog, waiting for its
// job to start), and "Save preset as...": JUCE's chooser, and its question for a new folder's
// name. Each opener answers null when its window does not show; close() ends what was opened, as
// the user would, the question first.
struct EditorWithDialogs
{
    // Null when the editor does not show.
    NelvoEditor* open()
    {
        editor = h.Open(60, 60);
        if (editor != nullptr)
            host = nativeWindow(*h.window);
        return editor;
    }
    NelvoPilot& bar() const { return editor->GetPilot(); }
    Nelvo::ImportBanksAndPresetsComponent& import() const { return *bar().importComponent; }

    void startImportJob()
    {
        import().setSize(520, 160);
        import().startJob({"/presets/Warm.fxp"}, false, -1, nullptr, {});
        jobStarted = true;
    }
    // Moved to `at` as soon as it shows, when given.
    Qyb_JuceEx::DialogEx* openImportDialog(std::optional<juce::Point<int>> at = {})
    {
        startImportJob();
        Qyb_JuceEx::DialogEx* shown = nullptr;
        const bool shows = EditorHarness::PumpUntil(
            [&]
            {
                shown = import().jobDialog.get();
                return shown != nullptr && nelvo::test::isOnScreen(*shown);
            });
        dialog = shows ? shown : nullptr;
        if (dialog != nullptr && at)
            dialog->setTopLeftPosition(*at);
        return dialog;
    }
    juce::FileChooserDialogBox* openChooser()
    {
        bar().ShowFileChooser(FileChooserRequest{false, false, false, false}, folder / "Lead.fxp");
        chooser = nelvo::test::awaitOnScreen<juce::FileChooserDialogBox>();
        return chooser;
    }
    // The chooser, then its question.
    juce::AlertWindow* openNewFolderQuestion()
    {
        auto* newFolder = openChooser() != nullptr ? buttonOf(*chooser, "New Folder") : nullptr;
        if (newFolder == nullptr)
            return nullptr;
        newFolder->triggerClick();
        question = nelvo::test::awaitOnScreen<juce::AlertWindow>();
        return question.getComponent();
    }
    void close()
    {
        if (question != nullptr)
        {
            question->triggerButtonClick("Cancel");
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return question == nullptr; }));
        }
        if (chooser != nullptr)
            chooser->exitModalState(0);
        if (jobStarted)
        {
            import().cancelJob();
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return !import().isJobRunning(); }));
        }
    }

    EditorHarness h{NELVO_EDITOR_FIXTURE_SCRIPT};
    NelvoEditor* editor = nullptr;
    unsigned long host = 0; // the host's window
    nelvo::test::TempFolder folder;
    Qyb_JuceEx::DialogEx* dialog = nullptr;
    juce::FileChooserDialogBox* chooser = nullptr;
    juce::Component::SafePointer<juce::AlertWindow> question;
    bool jobStarted = false;
};

// Whether the screen shows the window's own pixels (most of them: a caret may blink), that is the
// window has been painted since it came back.
bool screenShows(juce::Component& window)
{
    const auto area = window.getScreenBounds();
    std::vector<uint32_t> pixels;
    if (!nelvo::test::grabScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
        return false;
    // Of the pixels that differ from the window's most common colour (its text, its frames).
    const auto own = nelvo::test::Snapshot(window);
    std::map<uint32_t, long> counts;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            ++counts[own.getPixelAt(x, y).getARGB() & 0xFFFFFFu];
    uint32_t background = 0;
    long most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            most = count, background = colour;
    long drawn = 0, same = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const uint32_t expected = own.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
            if (expected == background)
                continue;
            ++drawn;
            same += expected == (pixels[(size_t)(y * area.getWidth() + x)] & 0xFFFFFFu);
        }
    return drawn > 0 && same * 100 >= 90 * drawn;
}

void takeScreenPicture(const char* name)
{
    int width = 0, height = 0;
    {
        Display* d = XOpenDisplay(nullptr);
        if (d == nullptr)
            return;
        width = DisplayWidth(d, DefaultScreen(d));
        height = DisplayHeight(d, DefaultScreen(d));
        XCloseDisplay(d);
    }
    std::vector<uint32_t> pixels;
    if (!nelvo::test::grabScreenRect(0, 0, width, height, pixels))
        return;
    juce::Image image(juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(0xFF000000u | pixels[(size_t)(y * width + x)]));
    // A stream opened on a file writes after what it holds: the old picture goes first.
    juce::File file(nelvo::test::picturePath(name));
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

TEST(WindowsComeBack, WhereTheyWereAndInTheirOrderAfterTheHostHidesAndShowsItsWindow)
{
    constexpr int kCycles = 6;
    enum class Manager
    {
        Without,
        Tests,
        Openbox
    };
    for (const auto kind : {Manager::Without, Manager::Tests, Manager::Openbox})
    {
        const char* modes[] = {"without a window manager", "with the tests' window manager", "with openbox"};
        SCOPED_TRACE(modes[(int)kind]);
        std::optional<nelvo::test::TestWindowManager> testsManager;
        std::optional<nelvo::test::OwnWindowManager> openbox;
        if (kind == Manager::Tests)
        {
            testsManager.emplace();
            ASSERT_TRUE(testsManager->running());
        }
        if (kind == Manager::Openbox)
        {
            openbox.emplace();
            if (!openbox->installed())
                continue;
            ASSERT_TRUE(openbox->runs());
        }
        EditorWithDialogs e;
        ASSERT_NE(e.open(), nullptr);
        const unsigned long host = e.host;

        // One of our own dialogs, waiting for its job to start (moved aside), then "Save preset
        // as...": JUCE's chooser, and its question for a new folder's name.
        Qyb_JuceEx::DialogEx* dialog = e.openImportDialog(juce::Point<int>(700, 620));
        ASSERT_NE(dialog, nullptr);
        e.openNewFolderQuestion();
        auto* chooser = e.chooser;
        auto& question = e.question;
        ASSERT_NE(chooser, nullptr);
        ASSERT_NE(question.getComponent(), nullptr);
        ASSERT_EQ("New Folder", question->getName());

        const std::vector<unsigned long> windows{host, nativeWindow(*dialog), nativeWindow(*chooser),
                                                 nativeWindow(*question)};
        const std::vector<const char*> names{"host", "import dialog", "chooser", "question"};
        if (testsManager)
            ASSERT_TRUE(testsManager->settle());

        // Shown as they were opened, bottom first: the host's window, our dialog, the chooser and
        // its question on top; each above the window it belongs to.
        const auto rightOrder = [](const ScreenView& s)
        {
            const auto& w = s.windows;
            return w[0].stackIndex >= 0 && w[0].stackIndex < w[1].stackIndex && w[1].stackIndex < w[2].stackIndex
                   && w[2].stackIndex < w[3].stackIndex;
        };
        const ScreenView before = readWhenIdle([&] { return readScreen(windows); },
                                       [&](const ScreenView& s) { return rightOrder(s); });
        ASSERT_TRUE(rightOrder(before)) << describe(before, names);
        for (const auto& w : before.windows)
            ASSERT_TRUE(w.viewable);
        // They have been on the screen a while, as a person sees them before the host hides its
        // window.
        {
            AfterWalks walks;
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 2; }));
        }

        for (int cycle = 0; cycle < kCycles; ++cycle)
        {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false));
            const ScreenView hidden = readWhenIdle([&] { return readScreen(windows); },
                                           [](const ScreenView& s)
                                           {
                                               for (const auto& w : s.windows)
                                                   if (w.viewable)
                                                       return false;
                                               return true;
                                           });
            for (const auto& w : hidden.windows)
                ASSERT_FALSE(w.viewable) << describe(hidden, names);
            // Once, JUCE moves its windows while they are off the screen (as when it maps one on
            // the way and a window manager places it anew, or it takes a position at the
            // screen's corner from the server): they still come back where they were.
            if (cycle == 1)
            {
                chooser->setTopLeftPosition(0, 0);
                question->setTopLeftPosition(0, 0);
            }

            ASSERT_TRUE(nelvo::test::mapWindow((void*)host, true));
            const auto cameBack = [&](const ScreenView& s)
            {
                for (size_t i = 0; i < s.windows.size(); ++i)
                    if (!s.windows[i].viewable || s.windows[i].x != before.windows[i].x
                        || s.windows[i].y != before.windows[i].y)
                        return false;
                return rightOrder(s);
            };
            const ScreenView shown = readWhenIdle([&] { return readScreen(windows); }, cameBack);
            ASSERT_TRUE(cameBack(shown)) << "before: " << describe(before, names)
                                         << "\nafter: " << describe(shown, names);
        }
        // The question, on top, painted again as a person sees it. Each look renders the question and
        // reads the screen, so on a loaded machine few looks fit in the usual deadline: a longer one,
        // which only a question that is never painted reaches.
        EXPECT_TRUE(EditorHarness::PumpUntil([&] { return screenShows(*question); }, 25000))
            << "the question is not painted";
        const char* pictures[] = {"windows_come_back_without_window_manager.png",
                                  "windows_come_back_with_window_manager.png", "windows_come_back_with_openbox.png"};
        takeScreenPicture(pictures[(int)kind]);

        // The question still answers: it is the one on top.
        ASSERT_NE(question.getComponent(), nullptr);
        e.close();
    }
}

// A window manager takes a window that is mapped into a frame that it places only afterwards
// (openbox makes the frame at the screen's corner, takes the window in, then moves the frame where
// the window asked to be, and tells the window nothing: it did not move from where it asked to
// be). JUCE, reading the window's place in between, takes the window for one at the corner while
// it shows where it was. The host then hides and shows its window: the window comes back where it
// showed, not where JUCE took it to be.
TEST(WindowsComeBack, WhereTheyShowedWhenJuceReadTheirPlaceBeforeTheirFrameWasPlaced)
{
    using Manager = nelvo::test::TestWindowManager;
    Manager manager;
    ASSERT_TRUE(manager.running());
    EditorWithDialogs e;
    ASSERT_NE(e.open(), nullptr);
    const unsigned long host = e.host;
    auto* chooser = e.openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(manager.settle());
    const std::vector<unsigned long> windows{host, nativeWindow(*chooser)};
    const std::vector<const char*> names{"host", "chooser"};
    const auto bothShow = [](const ScreenView& s) { return s.windows[0].viewable && s.windows[1].viewable; };
    const ScreenView before = readWhenIdle([&] { return readScreen(windows); }, bothShow);
    ASSERT_TRUE(bothShow(before)) << describe(before, names);
    const juce::Point<int> shownAt(before.windows[1].x, before.windows[1].y);
    ASSERT_NE(juce::Point<int>(Manager::kBorder, Manager::kTitle + Manager::kBorder), shownAt);
    // The chooser has been on the screen a while (a few walks).
    {
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 3; }));
    }

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    ::Window root = 0, frame = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(d, (::Window)windows[1], &root, &frame, &children, &count));
    if (children != nullptr)
        XFree(children);
    ASSERT_NE(frame, root) << "the chooser has no frame";
    XWindowAttributes placed{};
    ASSERT_TRUE(XGetWindowAttributes(d, frame, &placed));
    // The frame at the corner for a moment, and JUCE reading the window's place then (from JUCE's
    // own handling of a configure event; nothing else of the loop runs meanwhile).
    XMoveWindow(d, frame, 0, 0);
    ASSERT_TRUE(serverShowsAt(d, windows[1], Manager::kBorder, Manager::kTitle + Manager::kBorder));
    {
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = (::Window)windows[1];
        e.xconfigure.window = (::Window)windows[1];
        e.xconfigure.x = Manager::kBorder;
        e.xconfigure.y = Manager::kTitle + Manager::kBorder;
        e.xconfigure.width = chooser->getWidth();
        e.xconfigure.height = chooser->getHeight();
        XSendEvent(d, (::Window)windows[1], False, StructureNotifyMask, &e);
        XSync(d, False);
    }
    nelvo::test::handleJuceXEventsOnly();
    ASSERT_EQ(juce::Point<int>(Manager::kBorder, Manager::kTitle + Manager::kBorder), chooser->getScreenPosition())
        << "JUCE did not read the window's place at the corner";
    XMoveWindow(d, frame, placed.x, placed.y);
    ASSERT_TRUE(serverShowsAt(d, windows[1], shownAt.x, shownAt.y));
    XCloseDisplay(d);

    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false));
    const ScreenView hidden = readWhenIdle([&] { return readScreen(windows); },
                                           [](const ScreenView& s) { return !s.windows[1].viewable; });
    ASSERT_FALSE(hidden.windows[1].viewable) << describe(hidden, names);
    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, true));
    // JUCE maps its modal chooser again itself when the host's window comes back; the followers'
    // walk that sees the host's window back comes before a timer of the same interval started now
    // fires twice.
    AfterWalks walks;
    ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 2; }));
    const auto cameBack = [&](const ScreenView& s)
    { return bothShow(s) && s.windows[1].x == shownAt.x && s.windows[1].y == shownAt.y; };
    const ScreenView shown = readWhenIdle([&] { return readScreen(windows); }, cameBack);
    takeScreenPicture("windows_come_back_where_they_showed.png");
    EXPECT_TRUE(cameBack(shown)) << "before: " << describe(before, names) << "\nafter: " << describe(shown, names);
    EXPECT_TRUE(EditorHarness::PumpUntil([&] { return chooser->getScreenPosition() == shownAt; }))
        << "JUCE takes the chooser for one at " << chooser->getScreenPosition().toString();
    e.close();
}

// Without a window manager nobody gives the keyboard back to a window that comes back on the
// screen: the host hides and shows its window while the "New Folder" question waits for a name,
// and the rest of the name typed then (the pointer over no window) still goes into the question's
// field after what was typed before, and makes the folder.
TEST(WindowsComeBack, TheNewFolderQuestionTakesTheTypingAgainAfterTheHostHidAndShowedItsWindow)
{
    EditorWithDialogs e;
    ASSERT_NE(e.open(), nullptr);
    const unsigned long host = e.host;
    auto& folder = e.folder;
    e.openNewFolderQuestion();
    auto& question = e.question;
    ASSERT_NE(e.chooser, nullptr);
    ASSERT_NE(question.getComponent(), nullptr);
    ASSERT_TRUE(nelvo::test::fakeMouseMove(1, 1));
    auto* questionWindow = question->getPeer()->getNativeHandle();
    ASSERT_TRUE(EditorHarness::PumpUntil([&] { return nelvo::test::hasKeyboardFocus(questionWindow); }));
    // The start of the name, typed before the host hides its window, stays when the rest comes.
    ASSERT_TRUE(nelvo::test::fakeKey("s", true) && nelvo::test::fakeKey("s", false));
    ASSERT_TRUE(EditorHarness::PumpUntil([&] { return question->getTextEditorContents("Folder Name") == "s"; }));

    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false));
    ASSERT_TRUE(EditorHarness::PumpUntil([&] { return !nelvo::test::windowIsViewable(questionWindow); }));
    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, true));
    ASSERT_TRUE(EditorHarness::PumpUntil([&] { return nelvo::test::windowIsViewable(questionWindow); }));
    EXPECT_TRUE(EditorHarness::PumpUntil([&] { return nelvo::test::hasKeyboardFocus(questionWindow); }))
        << "the question did not get the keyboard back";

    for (const char* key : {"u", "b"})
        ASSERT_TRUE(nelvo::test::fakeKey(key, true) && nelvo::test::fakeKey(key, false));
    EXPECT_TRUE(EditorHarness::PumpUntil(
        [&] { return question != nullptr && question->getTextEditorContents("Folder Name") == "sub"; }))
        << "the typing did not reach the field";
    ASSERT_TRUE(nelvo::test::fakeKey("Return", true) && nelvo::test::fakeKey("Return", false));
    EXPECT_TRUE(EditorHarness::PumpUntil([&] { return (folder / "sub").isDirectory(); })) << "no folder made";

    e.close();
}

// A host that shows its window again at once, before the walk has seen it hidden: openbox forgets
// what belonged to a window while it is withdrawn and takes it in above our windows again.
TEST(WindowsComeBack, AboveTheHostsWindowWhenItShowsAgainAtOnceUnderOpenbox)
{
    nelvo::test::OwnWindowManager openbox;
    if (!openbox.installed())
        GTEST_SKIP() << nelvo::test::OwnWindowManager::path << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(openbox.runs());
    EditorWithDialogs e;
    ASSERT_NE(e.open(), nullptr);
    const unsigned long host = e.host;
    Qyb_JuceEx::DialogEx* dialog = e.openImportDialog();
    ASSERT_NE(dialog, nullptr);

    const std::vector<unsigned long> windows{host, nativeWindow(*dialog)};
    const std::vector<const char*> names{"host", "import dialog"};
    const auto dialogAbove = [](const ScreenView& s)
    { return s.windows[0].viewable && s.windows[1].viewable && s.windows[1].stackIndex > s.windows[0].stackIndex; };
    ASSERT_TRUE(dialogAbove(readWhenIdle([&] { return readScreen(windows); }, dialogAbove)));
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false) && nelvo::test::mapWindow((void*)host, true));
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil(
            [&]
            {
                const auto s = readScreen(windows);
                return walks.fired >= 3 && s.windows[0].viewable;
            }));
        const ScreenView shown = readWhenIdle([&] { return readScreen(windows); }, dialogAbove);
        EXPECT_TRUE(dialogAbove(shown)) << "cycle " << cycle << ": " << describe(shown, names);
    }
    e.close();
}

// Under openbox a host that shows its window again at once (Ardour does, now and then) and one
// that shows it after a while, taking turns: the windows come back where they were after every
// cycle, never where openbox put a window for a moment (its frame at the screen's corner, for
// longer than a walk or two, after a quick cycle).
TEST(WindowsComeBack, WhereTheyWereWhenQuickAndNormalCyclesAlternateUnderOpenbox)
{
    nelvo::test::OwnWindowManager openbox;
    if (!openbox.installed())
        GTEST_SKIP() << nelvo::test::OwnWindowManager::path << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(openbox.runs());
    EditorWithDialogs e;
    ASSERT_NE(e.open(), nullptr);
    const unsigned long host = e.host;
    Qyb_JuceEx::DialogEx* dialog = e.openImportDialog(juce::Point<int>(700, 620));
    ASSERT_NE(dialog, nullptr);
    auto* chooser = e.openChooser();
    ASSERT_NE(chooser, nullptr);

    const std::vector<unsigned long> windows{host, nativeWindow(*dialog), nativeWindow(*chooser)};
    const std::vector<const char*> names{"host", "import dialog", "chooser"};
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const auto allShow = [](const ScreenView& s)
    {
        for (const auto& w : s.windows)
            if (!w.viewable)
                return false;
        return true;
    };
    const ScreenView before = readWhenIdle([&] { return readScreen(windows); }, allShow);
    ASSERT_TRUE(allShow(before)) << describe(before, names);
    {
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 2; }));
    }
    const auto inPlace = [&](const ScreenView& s)
    {
        if (!allShow(s))
            return false;
        for (size_t i = 0; i < s.windows.size(); ++i)
            if (s.windows[i].x != before.windows[i].x || s.windows[i].y != before.windows[i].y)
                return false;
        return true;
    };
    constexpr int kCycles = 6;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        const bool quick = cycle % 2 == 0;
        SCOPED_TRACE(std::string(quick ? "quick" : "normal") + " cycle " + std::to_string(cycle));
        ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false));
        if (!quick)
            ASSERT_TRUE(EditorHarness::PumpUntil(
                [&]
                {
                    const auto s = readScreen(windows);
                    return !s.windows[1].viewable && !s.windows[2].viewable;
                }));
        ASSERT_TRUE(nelvo::test::mapWindow((void*)host, true));
        // A few walks see the windows back (and read their places).
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 4; }));
        if (quick)
        {
            // Openbox takes a window that JUCE maps again on the way at the screen's corner, and
            // places it where it asked to be only later: here for a few walks.
            const auto frame = topLevelOf(d, windows[2]);
            ASSERT_NE(frame, 0u);
            XWindowAttributes placed{};
            ASSERT_TRUE(XGetWindowAttributes(d, frame, &placed));
            XMoveWindow(d, frame, 0, 0);
            XSync(d, False);
            AfterWalks aside;
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return aside.fired >= 4; }));
            XMoveWindow(d, frame, placed.x, placed.y);
            XSync(d, False);
        }
        const ScreenView shown = readWhenIdle([&] { return readScreen(windows); }, inPlace);
        ASSERT_TRUE(inPlace(shown)) << "before: " << describe(before, names) << "\nafter: " << describe(shown, names);
    }
    XCloseDisplay(d);
    takeScreenPicture("windows_come_back_after_quick_and_normal_cycles.png");
    e.close();
}

// The walk over our windows reads the X server four times a second while the editor and its
// dialogs sit idle, under a window manager and without one: on one connection, opened once, not
// on a new one for every read (a host's GUI thread that opens and closes connections all the
// time, and stalls on each with a display far away).
TEST(WindowsComeBack, NoConnectionToTheXServerIsOpenedWhileTheEditorAndItsDialogsSitIdle)
{
    for (const bool withOpenbox : {false, true})
    {
        SCOPED_TRACE(withOpenbox ? "with openbox" : "without a window manager");
        std::optional<nelvo::test::OwnWindowManager> openbox;
        if (withOpenbox)
        {
            openbox.emplace();
            if (!openbox->installed())
                continue;
            ASSERT_TRUE(openbox->runs());
        }
        EditorWithDialogs e;
        ASSERT_NE(e.open(), nullptr);
        ASSERT_NE(e.openImportDialog(juce::Point<int>(700, 620)), nullptr);
        e.openNewFolderQuestion();
        ASSERT_NE(e.chooser, nullptr);
        ASSERT_NE(e.question.getComponent(), nullptr);
        {
            AfterWalks walks;
            ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 2; }));
        }

        // Eight walks, the test itself opening nothing.
        const long before = nelvo::test::XConnectionsOpened();
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 8; }));
        EXPECT_EQ(nelvo::test::XConnectionsOpened() - before, 0) << "connections opened in eight walks";

        ASSERT_NE(e.question.getComponent(), nullptr);
        e.close();
    }
}

// The X server refuses our connections (its table of clients is full): what cannot be read is not
// known, and hides no window. Once it takes them again, the windows follow the host's window again.
TEST(WindowsComeBack, AReadThatFailsHidesNoWindow)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    EditorWithDialogs e;
    ASSERT_NE(e.open(), nullptr);
    nelvo::test::RefuseXConnections(true);
    struct Allow
    {
        ~Allow() { nelvo::test::RefuseXConnections(false); }
    } allow;
    const unsigned long host = e.host;
    auto& import = e.import();
    e.startImportJob();
    Qyb_JuceEx::DialogEx* dialog = nullptr;
    const std::vector<const char*> names{"host", "import dialog"};
    std::vector<unsigned long> windows;
    ScreenView s;
    ASSERT_TRUE(EditorHarness::PumpUntil(
        [&]
        {
            dialog = import.jobDialog.get();
            if (dialog == nullptr || dialog->getPeer() == nullptr)
                return false;
            windows = {host, nativeWindow(*dialog)};
            s = readScreen(d, windows);
            return s.windows[0].viewable && s.windows[1].viewable;
        }))
        << "the dialog does not show";

    // Walks that cannot read the host's window leave the dialog on the screen, also while the host
    // hides its window (not known).
    for (const bool hostShown : {true, false})
    {
        SCOPED_TRACE(hostShown ? "the host's window shown" : "the host's window hidden");
        XMapWindow(d, (::Window)host);
        if (!hostShown)
            XUnmapWindow(d, (::Window)host);
        XSync(d, False);
        AfterWalks walks;
        ASSERT_TRUE(EditorHarness::PumpUntil([&] { return walks.fired >= 4; }));
        s = readScreen(d, windows);
        EXPECT_TRUE(s.windows[1].viewable && dialog->isVisible()) << describe(s, names);
    }

    // The server takes connections again: the dialog leaves with the host's window and comes back
    // with it.
    nelvo::test::RefuseXConnections(false);
    EXPECT_TRUE(EditorHarness::PumpUntil([&] { return !readScreen(d, windows).windows[1].viewable; }))
        << "the dialog stays over the hidden host";
    XMapWindow(d, (::Window)host);
    XSync(d, False);
    EXPECT_TRUE(EditorHarness::PumpUntil([&] { return readScreen(d, windows).windows[1].viewable; }))
        << "the dialog does not come back";
    XCloseDisplay(d);
    e.close();
}
