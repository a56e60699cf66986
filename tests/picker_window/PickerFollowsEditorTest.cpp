// The picker window and the editor's window in the host: it leaves the screen and comes back
// with the editor's window, and it belongs to the host's window rather than staying above every
// window. Reads the X server's view of the windows, so Xlib's macros stay in this file.
#include "MessagePump.h"
#include "PickerHarness.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using nelvo::test::runMessagesUntil;

namespace
{
// What the X server knows of a window, read on a connection of the test's own.
struct XWindowState
{
    int mapState = -1;           // IsUnmapped, IsUnviewable, IsViewable; -1 when unreadable
    unsigned long transientFor = 0;
};

XWindowState readXWindow(juce::Component& c)
{
    XWindowState state;
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return state;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return state;
    const auto window = (Window)(juce::pointer_sized_uint)peer->getNativeHandle();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) != 0)
        state.mapState = attributes.map_state;
    Window owner = 0;
    if (XGetTransientForHint(d, window, &owner) != 0)
        state.transientFor = owner;
    XCloseDisplay(d);
    return state;
}

Window focusedXWindow()
{
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    XCloseDisplay(d);
    return focus;
}

void mapXWindow(juce::Component& c, bool mapped)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const auto window = (Window)(juce::pointer_sized_uint)c.getPeer()->getNativeHandle();
    if (mapped)
        XMapWindow(d, window);
    else
        XUnmapWindow(d, window);
    XCloseDisplay(d);
}
} // namespace

// A host that hides its plug-in window instead of closing the editor takes the picker off the
// screen with it, and shows it again with the editor; the picker belongs to the host's window (the
// window manager keeps it above that one only), so that the host's own dialogs are not hidden
// behind it.
TEST(PickerWindow, FollowsTheEditorsWindowAndBelongsToIt)
{
    PickerHarness p(97);
    p.Fill(3);
    // The bar in a window of its own stands for the editor in the host's window.
    p.bar->setBounds(100, 100, 500, 60);
    p.bar->addToDesktop(0);
    p.bar->setVisible(true);
    ASSERT_TRUE(runMessagesUntil([&] { return readXWindow(*p.bar).mapState == IsViewable; }));

    auto& picker = p.MakePicker();
    ASSERT_TRUE(PickerHarness::Open(picker, {640, 512}));
    EXPECT_FALSE(picker.isAlwaysOnTop());
    const auto barWindow = (unsigned long)(juce::pointer_sized_uint)p.bar->getPeer()->getNativeHandle();
    EXPECT_EQ(readXWindow(picker).transientFor, barWindow);

    mapXWindow(*p.bar, false);
    EXPECT_EQ(nelvo::test::readWhen([&] { return readXWindow(picker).mapState; },
                                    [](int state) { return state == IsUnmapped; }),
              IsUnmapped);
    // Still open for the bar: it comes back with the editor.
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(p.bar->isEnabled());

    mapXWindow(*p.bar, true);
    EXPECT_EQ(nelvo::test::readWhen([&] { return readXWindow(picker).mapState; },
                                    [](int state) { return state == IsViewable; }),
              IsViewable);

    // Closed while the editor shows, it leaves the screen as before (its native window goes).
    picker.setVisible(false);
    EXPECT_TRUE(runMessagesUntil(
        [&] { return picker.getPeer() == nullptr || readXWindow(picker).mapState == IsUnmapped; }));

    // Opened again (on a native window of its own), it still belongs to the host's window, goes
    // and comes back with it, where it was.
    ASSERT_TRUE(PickerHarness::Open(picker, {600, 480}));
    EXPECT_EQ(readXWindow(picker).transientFor, barWindow);
    // It has the keyboard.
    const auto pickerWindow = (Window)(juce::pointer_sized_uint)picker.getPeer()->getNativeHandle();
    EXPECT_TRUE(runMessagesUntil([&] { return focusedXWindow() == pickerWindow; }));
    const auto shownAt = picker.getScreenPosition();
    mapXWindow(*p.bar, false);
    EXPECT_EQ(nelvo::test::readWhen([&] { return readXWindow(picker).mapState; },
                                    [](int state) { return state == IsUnmapped; }),
              IsUnmapped);
    mapXWindow(*p.bar, true);
    EXPECT_EQ(nelvo::test::readWhen([&] { return readXWindow(picker).mapState; },
                                    [](int state) { return state == IsViewable; }),
              IsViewable);
    EXPECT_EQ(picker.getScreenPosition(), shownAt);

    // Escape typed through the X server closes it.
    ASSERT_TRUE(nelvo::test::fakeKey("Escape", true) && nelvo::test::fakeKey("Escape", false));
    EXPECT_TRUE(runMessagesUntil([&] { return !picker.isVisible(); }));
    picker.setVisible(false);
    p.bar->removeFromDesktop();
}
