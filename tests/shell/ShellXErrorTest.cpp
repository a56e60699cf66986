// X errors in a host whose error handler ends the process, as GTK's does: Xlib has one handler per
// process, so an error of the editor's own connection to the X server would reach it. Here a drag
// from another application whose window is already gone reaches the editor (JUCE then asks the
// server about that window and answers it, on JUCE's connection, inside effEditIdle). The host
// survives, and errors of its own connection still reach its handler. Runs under Xvfb; skipped
// without a display.
#include "RawHostEditor.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

using nelvo::test::HostWindow;
using nelvo::test::idleEditorUntil;
using nelvo::test::RawHost;
using nelvo::test::RawHostEditor;
namespace fp = nelvo::fixture_paths;

namespace
{
Display* gHostDisplay = nullptr;
std::atomic<int> gHostErrors{0};

// The host's handler: errors of its own connection are its business (counted here); any other
// error ends the process.
int fatalHostHandler(Display* display, XErrorEvent* event)
{
    if (display == gHostDisplay)
    {
        ++gHostErrors;
        return 0;
    }
    std::fprintf(stderr, "X error of another connection (request %d, error %d) reached the host's handler\n",
                 (int)event->request_code, (int)event->error_code);
    std::abort();
}

// A host's handler that notes, instead of ending the process, the errors of connections other
// than its own.
std::atomic<int> gForeignErrors{0};
int recordingHostHandler(Display* display, XErrorEvent*)
{
    if (display == gHostDisplay)
        ++gHostErrors;
    else
        ++gForeignErrors;
    return 0;
}

// A drag from the window source enters the window target (XDND version 3, the one JUCE speaks); withTypeList says
// that the source lists its types in a property of its window.
void sendDragEnter(Display* d, Window target, Window source, bool withTypeList)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(d, "XdndEnter", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = (3L << 24) | (withTypeList ? 1 : 0);
    event.xclient.data.l[2] = (long)XInternAtom(d, "text/uri-list", False);
    XSendEvent(d, target, False, NoEventMask, &event);
}

Window firstChild(Display* d, Window parent)
{
    Window root = 0, itsParent = 0, *children = nullptr;
    unsigned int count = 0;
    Window child = 0;
    if (XQueryTree(d, parent, &root, &itsParent, &children, &count) != 0 && count > 0)
        child = children[0];
    if (children != nullptr)
        XFree(children);
    return child;
}
// A drag from a source window that is gone (JUCE's requests about it fail on its connection), then
// one from source, which lives: JUCE answers the second one's drag with a status message, so once
// that arrives, the first one has been handled too. False when no answer comes.
bool dragFromAGoneWindow(RawHost& host, HostWindow& window, Display* d, Window editor, Window source)
{
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    sendDragEnter(d, editor, gone, true);
    sendDragEnter(d, editor, source, false);
    XSync(d, False);
    const Atom status = XInternAtom(d, "XdndStatus", False);
    bool answered = false;
    return idleEditorUntil(host, window,
                           [&]
                           {
                               XEvent event{};
                               while (XCheckTypedWindowEvent(d, source, ClientMessage, &event))
                                   answered = answered || event.xclient.message_type == status;
                               return answered;
                           });
}

// A request of the host's own that fails: the attributes of a window that is gone.
void failOnTheHostsConnection(Display* d)
{
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, gone, &attributes);
    XSync(d, False);
}

// The host's window and its error handler come first, as in a host (neither handler has counted an
// error yet); then the plug-in, with its editor open in that window (editor: the editor's window).
void openEditorUnder(XErrorHandler handler, RawHostEditor& hosted, Window& editor)
{
    const auto& config = fp::config::fixture_effect_params::kConfig;
    if (!hosted.showWindow({config.editorWidth, config.editorHeight + 38}))
        GTEST_SKIP() << "no X display";
    gHostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(gHostDisplay, nullptr);
    gHostErrors = 0;
    gForeignErrors = 0;
    XSetErrorHandler(handler);

    ASSERT_TRUE(hosted.load()) << hosted.failure();
    hosted.host->start();
    ASSERT_TRUE(hosted.askSize()) << hosted.failure();
    ASSERT_TRUE(hosted.open()) << hosted.failure();
    const Window hostWindow = (Window)reinterpret_cast<std::uintptr_t>(hosted.window->handle());
    ASSERT_TRUE(idleEditorUntil(*hosted.host, *hosted.window,
                                [&] { return (editor = firstChild(gHostDisplay, hostWindow)) != 0; }));
}
} // namespace

TEST(ShellXErrors, AnErrorOfTheEditorsConnectionNeverReachesTheHostsHandler)
{
    RawHostEditor hosted;
    Window editor = 0;
    ASSERT_NO_FATAL_FAILURE(openEditorUnder(fatalHostHandler, hosted, editor));
    if (IsSkipped())
        return;
    RawHost& host = *hosted.host;
    HostWindow& window = *hosted.window;
    Display* d = gHostDisplay;

    const Window root = DefaultRootWindow(d);
    const Window source = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    EXPECT_TRUE(dragFromAGoneWindow(host, window, d, editor, source));
    EXPECT_EQ(gHostErrors.load(), 0);

    // The host's own errors still reach the host's handler.
    failOnTheHostsConnection(d);
    EXPECT_EQ(gHostErrors.load(), 1);

    EXPECT_EQ(host.dispatch(effEditClose), 0);
    XDestroyWindow(d, source);
    XSync(d, False);
    EXPECT_EQ(gHostErrors.load(), 1);
}

// The first call into the editor opens JUCE's connection to the X server: the errors of that very
// call never reach the host's handler either (here the host hands a window that is already gone,
// so the editor's window cannot be made inside it). The plug-in has no editor of its own, whose
// connection's errors would be its own business.
TEST(ShellXErrors, AnErrorInTheFirstCallIntoTheEditorNeverReachesTheHostsHandler)
{
    const auto& config = fp::config::fixture_effect_params::kConfig;
    RawHostEditor hosted;
    if (!hosted.showWindow({config.editorWidth, config.editorHeight + 38}))
        GTEST_SKIP() << "no X display";

    gHostDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(gHostDisplay, nullptr);
    Display* d = gHostDisplay;
    gHostErrors = 0;
    XSetErrorHandler(fatalHostHandler);

    ASSERT_TRUE(hosted.load(fp::fixture_effect_chunk)) << hosted.failure();
    RawHost& host = *hosted.host;
    host.start();

    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    XSync(d, False);

    host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>((std::uintptr_t)gone));
    host.dispatch(effEditClose);
    EXPECT_EQ(gHostErrors.load(), 0);
}

// Ardour's GTK thread sets Xlib's handler again and again on a thread of its own while its plug-in
// GUI thread calls the editor: an error of the editor's connection (a drag from a window that is
// gone, in every idle of many) reaches none of the handlers the host installs meanwhile, and the
// host's own errors still reach the one it installed last.
TEST(ShellXErrors, AnErrorOfTheEditorsConnectionReachesNoHandlerTheHostSetsOnAnotherThread)
{
    RawHostEditor hosted;
    Window editor = 0;
    ASSERT_NO_FATAL_FAILURE(openEditorUnder(recordingHostHandler, hosted, editor));
    if (IsSkipped())
        return;
    RawHost& host = *hosted.host;
    HostWindow& window = *hosted.window;
    Display* d = gHostDisplay;

    std::atomic<bool> stop{false};
    std::atomic<long> installed{0};
    std::thread gtk(
        [&]
        {
            while (!stop.load())
            {
                XSetErrorHandler(recordingHostHandler);
                ++installed;
                std::this_thread::yield();
            }
        });

    const Window root = DefaultRootWindow(d);
    const Window source = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    constexpr int kRounds = 30;
    int answeredRounds = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // The host's thread has set its handler again since the last round.
        const long before = installed.load();
        while (installed.load() == before)
            std::this_thread::yield();
        answeredRounds += dragFromAGoneWindow(host, window, d, editor, source) ? 1 : 0;
    }
    stop = true;
    gtk.join();
    EXPECT_EQ(answeredRounds, kRounds);
    EXPECT_GT(installed.load(), 0);
    EXPECT_EQ(gForeignErrors.load(), 0) << "errors of the editor's connection reached the host's handler";

    // The host's own errors still reach its handler.
    failOnTheHostsConnection(d);
    EXPECT_EQ(gHostErrors.load(), 1);

    EXPECT_EQ(host.dispatch(effEditClose), 0);
    XDestroyWindow(d, source);
    XSync(d, False);
    EXPECT_EQ(gForeignErrors.load(), 0);
}
