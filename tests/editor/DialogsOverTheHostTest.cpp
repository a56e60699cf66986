// The bar's dialogs over the host's window that holds the editor: each belongs to that window (the
// window manager keeps it above that window only, never above every window, so the host's own
// dialogs are not hidden behind it), leaves the screen with it and comes back with it, and leaves
// the keyboard to the host once the user has given it there. Reads the X server's view of the
// windows, so Xlib's macros stay in this file.
#include "DialogEx.h"
#include "EditorHarness.h"
#include "ImportBanksAndPresetsComponent.h"
#include "MessagePump.h"
#include "NelvoEditor.h"
#include "QuestionBox.h"
#include "ScreenProbe.h"
#include "TabbedComponentEx.h"

#include <gtest/gtest.h>

#include <functional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using nelvo::test::readWhen;
using nelvo::test::runMessagesUntil;

namespace
{
unsigned long nativeWindow(juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
}

// What the X server knows of a window, read on a connection of the test's own.
struct XWindowState
{
    int mapState = -1; // IsUnmapped, IsUnviewable, IsViewable; -1 when unreadable
    unsigned long transientFor = 0;
    bool above = false; // _NET_WM_STATE holds _NET_WM_STATE_ABOVE
};

XWindowState readXWindow(unsigned long window)
{
    XWindowState state;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr || window == 0)
        return state;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) != 0)
        state.mapState = attributes.map_state;
    Window owner = 0;
    if (XGetTransientForHint(d, window, &owner) != 0)
        state.transientFor = owner;
    const Atom netState = XInternAtom(d, "_NET_WM_STATE", True);
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (netState != 0 && above != 0
        && XGetWindowProperty(d, window, netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
               == Success
        && data != nullptr && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            state.above = state.above || reinterpret_cast<Atom*>(data)[i] == above;
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(d);
    return state;
}

void mapXWindow(unsigned long window, bool mapped)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    if (mapped)
        XMapWindow(d, window);
    else
        XUnmapWindow(d, window);
    XCloseDisplay(d);
}

// The window that holds the keyboard focus.
unsigned long focusedXWindow()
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

// The user gives the keyboard to the host's window, the pointer outside the dialog.
void giveKeyboardTo(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

struct DialogCase
{
    const char* name;
    std::function<Qyb_JuceEx::DialogEx*(NelvoPilot&)> open;
    std::function<void(NelvoPilot&)> close;
    bool keepsFocusOnClickElsewhere; // false: a click elsewhere closes the dialog
};

Qyb_JuceEx::DialogEx* importDialog(NelvoPilot& bar)
{
    auto& c = *bar.importComponent;
    if (!c.isJobRunning())
    {
        c.setSize(520, 160);
        c.startJob({"/presets/Warm.fxp"}, false, -1, nullptr, {});
    }
    return c.jobDialog.get();
}

Qyb_JuceEx::DialogEx* informationDialog(NelvoPilot& bar)
{
    if (bar.infoTabs == nullptr || bar.infoTabs->getPeer() == nullptr)
        bar.ShowInfoOptionsEtcDialog(3);
    return bar.infoTabs != nullptr ? dynamic_cast<Qyb_JuceEx::DialogEx*>(bar.infoTabs->getTopLevelComponent())
                                   : nullptr;
}

const DialogCase dialogCases[] = {
    {"import dialog", importDialog,
     [](NelvoPilot& bar)
     {
         bar.importComponent->cancelJob();
         runMessagesUntil([&] { return !bar.importComponent->isJobRunning(); });
     },
     true},
    {"information dialog", informationDialog, [](NelvoPilot& bar) { bar.CloseInfoDialogs(); }, false},
};
} // namespace

TEST(BarDialogs, BelongToTheHostsWindowAndLeaveItTheKeyboard)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    const auto host = nativeWindow(*h.window);
    ASSERT_NE(0u, host);

    for (const auto& c : dialogCases)
    {
        SCOPED_TRACE(c.name);
        Qyb_JuceEx::DialogEx* dialog = nullptr;
        ASSERT_TRUE(runMessagesUntil(
            [&]
            {
                dialog = c.open(bar);
                return dialog != nullptr && nelvo::test::isOnScreen(*dialog);
            }));
        const juce::Component::SafePointer<juce::Component> shown(dialog);
        const auto window = nativeWindow(*dialog);
        const auto state = readXWindow(window);
        EXPECT_EQ(host, state.transientFor) << "the dialog belongs to the host's window";
        EXPECT_FALSE(state.above) << "the dialog stays above every window";
        EXPECT_FALSE(dialog->isAlwaysOnTop());

        if (c.keepsFocusOnClickElsewhere)
        {
            // A click into the host's window: the keyboard stays there.
            const auto dialogArea = dialog->getScreenBounds();
            const auto hostArea = h.window->getScreenBounds();
            nelvo::test::fakeMouseMove(hostArea.getX() + 5, dialogArea.getBottom() + 5 < hostArea.getBottom()
                                                                 ? hostArea.getBottom() - 5
                                                                 : hostArea.getY() + 5);
            giveKeyboardTo(host);
            EXPECT_TRUE(runMessagesUntil([&] { return shown == nullptr || !dialog->hasKeyboardFocus(true); }))
                << "the dialog took the keyboard back";
            ASSERT_TRUE(nelvo::test::runPostedMessages());
            EXPECT_EQ(host, focusedXWindow());
            ASSERT_NE(nullptr, shown.getComponent());
        }

        // The host hides its plug-in window instead of closing the editor, and shows it again.
        mapXWindow(host, false);
        EXPECT_EQ(IsUnmapped, readWhen([&] { return readXWindow(window).mapState; },
                                       [](int mapState) { return mapState == IsUnmapped; }));
        mapXWindow(host, true);
        EXPECT_EQ(IsViewable, readWhen([&] { return readXWindow(window).mapState; },
                                       [](int mapState) { return mapState == IsViewable; }));
        ASSERT_NE(nullptr, shown.getComponent());
        c.close(bar);
    }
}

// The bar's yes-or-no questions ("File already exists") are asked over the bar: they belong to
// the host's window as the dialogs do, and leave the screen with it.
TEST(BarDialogs, AQuestionBelongsToTheHostsWindowAndLeavesTheScreenWithIt)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    const auto host = nativeWindow(*h.window);
    ASSERT_NE(0u, host);

    juce::Component::SafePointer<juce::AlertWindow> question;
    Nelvo::QuestionBox::Ask({"File already exists", "There's already a file called: /tmp/a.fxb", "Overwrite",
                             "Cancel"},
                            juce::MessageBoxIconType::WarningIcon, &bar, question, [](bool) {});
    ASSERT_TRUE(runMessagesUntil([&] { return question != nullptr && nelvo::test::isOnScreen(*question); }));
    const auto window = nativeWindow(*question);
    const auto state = readXWindow(window);
    EXPECT_EQ(host, state.transientFor) << "the question belongs to the host's window";
    EXPECT_FALSE(state.above);

    mapXWindow(host, false);
    EXPECT_EQ(IsUnmapped, readWhen([&] { return readXWindow(window).mapState; },
                                   [](int mapState) { return mapState == IsUnmapped; }));
    mapXWindow(host, true);
    EXPECT_EQ(IsViewable, readWhen([&] { return readXWindow(window).mapState; },
                                   [](int mapState) { return mapState == IsViewable; }));
    delete question.getComponent();
}
