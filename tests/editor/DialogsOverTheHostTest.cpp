// The bar's dialogs over the host's window that holds the editor: each belongs to that window (the
// window manager keeps it above that window only, never above every window, so the host's own
// dialogs are not hidden behind it), leaves the screen with it and comes back with it, and leaves
// the keyboard to the host once the user has given it there. Reads the X server's view of the
// windows, so Xlib's macros stay in this file.
#include "DialogEx.h"
#include "EditorHarness.h"
#include "ImportBanksAndPresetsComponent.h"
#include "MessagePump.h"
#include "NelvoLookAndFeel.h"
#include "PickerActions.h"
#include "PresetsChooser.h"
#include "NelvoEditor.h"
#include "QuestionBox.h"
#include "ScreenProbe.h"
#include "TabbedComponentEx.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "GuiEnvironment.h"
#include "CInfoComponent.h"
#include "PresetPicker.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    bool above = false;       // _NET_WM_STATE holds _NET_WM_STATE_ABOVE
    bool skipTaskbar = false; // _NET_WM_STATE holds _NET_WM_STATE_SKIP_TASKBAR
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
    const Atom skipTaskbar = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (netState != 0 && above != 0
        && XGetWindowProperty(d, window, netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                              &data)
               == Success
        && data != nullptr && format == 32)
        for (unsigned long i = 0; i < count; ++i)
        {
            const Atom held = reinterpret_cast<Atom*>(data)[i];
            state.above = state.above || held == above;
            state.skipTaskbar = state.skipTaskbar || (skipTaskbar != 0 && held == skipTaskbar);
        }
    if (data != nullptr)
        XFree(data);
    XCloseDisplay(d);
    return state;
}

// What a window manager does to a window that is withdrawn: it forgets the window's state.
void forgetWindowState(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XDeleteProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False));
    XCloseDisplay(d);
}

// A window of ours that belongs to owner (the host's window, or one of ours over it): the window
// manager keeps it above owner only and off the task bar. It leaves the screen when the host hides
// its window and comes back with it, off the task bar again.
void expectBelongsTo(unsigned long window, unsigned long owner, unsigned long host)
{
    const auto state = readXWindow(window);
    EXPECT_EQ(owner, state.transientFor) << "the window belongs to the window it was opened from";
    EXPECT_FALSE(state.above) << "the window stays above every window";
    EXPECT_TRUE(state.skipTaskbar) << "the window shows on the task bar";

    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, false));
    EXPECT_EQ(IsUnmapped, readWhen([&] { return readXWindow(window).mapState; },
                                   [](int mapState) { return mapState == IsUnmapped; }));
    forgetWindowState(window);
    ASSERT_TRUE(nelvo::test::mapWindow((void*)host, true));
    EXPECT_EQ(IsViewable, readWhen([&] { return readXWindow(window).mapState; },
                                   [](int mapState) { return mapState == IsViewable; }));
    EXPECT_TRUE(readXWindow(window).skipTaskbar)
        << "back with the host's window, the window shows on the task bar";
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

// A question's icon lies whole inside its window, beside the text: in the room left of the text,
// clear of the window's edges.
void expectIconWholeBesideText(juce::AlertWindow& alert)
{
    const auto image = nelvo::test::Snapshot(alert);
    const auto background = alert.findColour(juce::AlertWindow::backgroundColourId);
    const int column = Nelvo::NelvoLookAndFeel::alertIconColumn;
    // The buttons' row is left out: a narrow window's buttons may reach into the column.
    const int bottom = image.getHeight() - 50;
    juce::Rectangle<int> drawn;
    for (int y = 2; y < bottom; ++y)
        for (int x = 2; x < column && x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            const int difference = std::abs(pixel.getRed() - background.getRed())
                                   + std::abs(pixel.getGreen() - background.getGreen())
                                   + std::abs(pixel.getBlue() - background.getBlue());
            if (difference > 24)
                drawn = drawn.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : drawn.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        }
    EXPECT_FALSE(drawn.isEmpty()) << "no icon left of the text";
    EXPECT_GE(drawn.getX(), 4) << "the icon is cut off at the window's left edge";
    EXPECT_GE(drawn.getY(), 4) << "the icon is cut off at the window's top edge";
    EXPECT_LE(drawn.getRight(), column - 2) << "the icon reaches under the text";
    EXPECT_LE(drawn.getBottom(), bottom) << "the icon reaches down to the buttons";
}

// Keys through the X server, to whichever window has the keyboard.
bool typeKeys(std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (!nelvo::test::fakeKey(key, true) || !nelvo::test::fakeKey(key, false))
            return false;
    return true;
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
    {"picker",
     [](NelvoPilot& bar) -> Qyb_JuceEx::DialogEx*
     {
         if (bar.presetPicker == nullptr || !bar.presetPicker->isVisible())
             bar.OpenPresetPicker(false);
         return bar.presetPicker.get();
     },
     [](NelvoPilot& bar) { bar.presetPicker->closeWithResult(0); }, false},
};
} // namespace

// The editor in a window standing for the host's window that holds it.
class BarDialogs : public ::testing::Test
{
protected:
    EditorHarness h{NELVO_EDITOR_FIXTURE_SCRIPT};
    NelvoEditor* editor = h.Open();
    const unsigned long host = editor != nullptr ? nativeWindow(*h.window) : 0;
};

TEST_F(BarDialogs, BelongToTheHostsWindowAndLeaveItTheKeyboard)
{
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();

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
        EXPECT_FALSE(dialog->isAlwaysOnTop());

        if (c.keepsFocusOnClickElsewhere)
        {
            // A click into the host's window (the filter's name in the bar, which a right click
            // leaves alone), the dialog moved off the bar: the keyboard goes there and stays.
            ASSERT_TRUE(runMessagesUntil([&] { return focusedXWindow() == window; }));
            dialog->setTopLeftPosition(h.window->getScreenBounds().getBottomLeft().translated(0, 20));
            const auto spot = bar.filterDisplay.getScreenBounds().getCentre();
            ASSERT_TRUE(nelvo::test::fakeMouseMove(spot.x, spot.y));
            ASSERT_TRUE(runMessagesUntil([&] { return juce::Desktop::getMousePosition() == spot; }));
            ASSERT_TRUE(nelvo::test::fakeMouseButton(3, true) && nelvo::test::fakeMouseButton(3, false));
            EXPECT_TRUE(runMessagesUntil([&] { return shown == nullptr || !dialog->hasKeyboardFocus(true); }))
                << "the dialog kept the keyboard";
            ASSERT_TRUE(nelvo::test::runPostedMessages());
            EXPECT_EQ(host, focusedXWindow());
            ASSERT_NE(nullptr, shown.getComponent());
        }

        // The host hides its plug-in window instead of closing the editor, and shows it again.
        expectBelongsTo(window, host, host);
        ASSERT_NE(nullptr, shown.getComponent());
        c.close(bar);

        // Opened again (a window of ours that was only hidden keeps its X window, whose state
        // the window manager forgot): off the task bar again.
        ASSERT_TRUE(runMessagesUntil([&] { return shown == nullptr || !nelvo::test::isOnScreen(*dialog); }));
        if (shown != nullptr)
            forgetWindowState(window);
        ASSERT_TRUE(runMessagesUntil(
            [&]
            {
                dialog = c.open(bar);
                return dialog != nullptr && nelvo::test::isOnScreen(*dialog);
            }));
        EXPECT_TRUE(readXWindow(nativeWindow(*dialog)).skipTaskbar)
            << "opened again, the window shows on the task bar";
        c.close(bar);
    }
}

// A host that shows its plug-in window again gives that window the keyboard once it is back,
// which may come after the user's click in it opened the picker. The keyboard then leaves the
// picker while the pointer is outside it, but nobody clicked: the picker stays, with the keyboard
// (the user asked for it and types into it). A click outside still closes it.
TEST_F(BarDialogs, ThePickerStaysWhenTheHostTakesTheKeyboardWithoutAClick)
{
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    bar.OpenPresetPicker(false);
    const juce::Component::SafePointer<PresetPicker> picker(bar.presetPicker.get());
    ASSERT_TRUE(runMessagesUntil([&] { return picker != nullptr && nelvo::test::isOnScreen(*picker); }));
    const auto window = nativeWindow(*picker);
    ASSERT_TRUE(runMessagesUntil([&] { return focusedXWindow() == window; }));
    ASSERT_FALSE(picker->getScreenBounds().contains(juce::Desktop::getMousePosition()));
    // JUCE has handled the picker's gain of the keyboard: it has read every event sent before the
    // answer to a request of its own (where the pointer is), and handled them.
    juce::Desktop::getMousePosition();
    EditorHarness::HandleKeptBackEvents();
    ASSERT_TRUE(nelvo::test::runPostedMessages());

    // The host focuses its own window, with no click.
    ASSERT_TRUE(nelvo::test::setKeyboardFocus((void*)(juce::pointer_sized_uint)host));
    EXPECT_TRUE(runMessagesUntil([&] { return picker == nullptr || !picker->isVisible() || focusedXWindow() == window; }));
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    ASSERT_TRUE(picker != nullptr);
    EXPECT_TRUE(picker->isVisible()) << "the picker closed without a click";
    EXPECT_EQ(window, focusedXWindow()) << "the picker did not take the keyboard back";
    EXPECT_TRUE(runMessagesUntil([&] { return picker->hasKeyboardFocus(true); }));

    // A click into another program's field, at the top of the screen, the picker moved below it.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    picker->setTopLeftPosition(picker->getX(), screen.getBottom() - picker->getHeight());
    juce::TextEditor other;
    other.setBounds(screen.getRight() - 260, 10, 200, 24);
    other.addToDesktop(0);
    ASSERT_TRUE(nelvo::test::ShowAndWait(other));
    const auto spot = other.getScreenBounds().getCentre();
    ASSERT_FALSE(picker->getScreenBounds().contains(spot));
    ASSERT_TRUE(nelvo::test::fakeMouseMove(spot.x, spot.y));
    ASSERT_TRUE(runMessagesUntil([&] { return juce::Desktop::getMousePosition() == spot; }));
    ASSERT_TRUE(nelvo::test::fakeMouseButton(1, true) && nelvo::test::fakeMouseButton(1, false));
    EXPECT_TRUE(runMessagesUntil([&] { return picker == nullptr || !picker->isVisible(); }))
        << "a click outside left the picker open";
}

// The bar's yes-or-no questions ("File already exists") are asked over the bar: they belong to
// the host's window as the dialogs do, and leave the screen with it.
TEST_F(BarDialogs, AQuestionBelongsToTheHostsWindowAndLeavesTheScreenWithIt)
{
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();

    juce::Component::SafePointer<juce::AlertWindow> question;
    Nelvo::QuestionBox::Ask(
        {"File already exists", "There's already a file called: /tmp/a.fxb", "Overwrite", "Cancel"},
        juce::MessageBoxIconType::WarningIcon, &bar, question, [](bool) {});
    ASSERT_TRUE(runMessagesUntil([&] { return question != nullptr && nelvo::test::isOnScreen(*question); }));
    expectBelongsTo(nativeWindow(*question), host, host);
    delete question.getComponent();
}

// JUCE's own windows that the bar and the picker open: the file chooser, the question before a
// file is replaced, and the picker's donation question. Each belongs to the window it is opened
// from, as our dialogs do.
TEST_F(BarDialogs, JucesWindowsBelongToTheWindowTheyAreOpenedFrom)
{
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    nelvo::test::TempFolder folder;
    const auto existing = folder / "Lead.fxp";
    ASSERT_TRUE(existing.replaceWithText("old preset"));

    // The newest window of a kind on the desktop, once it is on screen.
    const auto awaitOnScreen = []<typename T>(T*) -> T*
    {
        T* shown = nullptr;
        runMessagesUntil(
            [&]
            {
                shown = nullptr;
                auto& desktop = juce::Desktop::getInstance();
                for (int i = desktop.getNumComponents(); --i >= 0 && shown == nullptr;)
                    if (auto* found = dynamic_cast<T*>(desktop.getComponent(i)); found != nullptr)
                        shown = nelvo::test::isOnScreen(*found) ? found : nullptr;
                return shown != nullptr;
            });
        return shown;
    };

    // The pictures a person would look at.
    const auto takePicture = [](juce::Component& window, const char* name)
    {
        // A stream opened on a file writes after what it holds: the old picture goes first.
        juce::File file(nelvo::test::picturePath(name));
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream(nelvo::test::Snapshot(window), out);
    };

    // "Save preset as...": the chooser.
    bar.ShowFileChooser(FileChooserRequest{false, false, false, false}, existing);
    auto* chooser = awaitOnScreen(static_cast<juce::FileChooserDialogBox*>(nullptr));
    ASSERT_NE(nullptr, chooser);
    takePicture(*chooser, "save_preset_chooser.png");
    {
        SCOPED_TRACE("file chooser");
        expectBelongsTo(nativeWindow(*chooser), host, host);
    }

    // "New Folder": the chooser's question for the name, and its notice when the folder cannot be
    // made (a file has that name), belong to the chooser.
    // The first part of a kind inside a window that is accepted.
    const auto inside = []<typename T>(juce::Component& window, T*, auto accepted) -> T*
    {
        std::vector<juce::Component*> open{&window};
        while (!open.empty())
        {
            auto* c = open.back();
            open.pop_back();
            if (auto* found = dynamic_cast<T*>(c); found != nullptr && accepted(*found))
                return found;
            for (auto* child : c->getChildren())
                open.push_back(child);
        }
        return nullptr;
    };
    const auto buttonOf = [&](juce::Component& window, const juce::String& text)
    {
        return inside(window, static_cast<juce::TextButton*>(nullptr),
                      [&](juce::TextButton& button) { return button.getButtonText() == text; });
    };
    // The name is typed through the X server where a folder is made: the field has the keyboard
    // as the question opens, and Return on an empty field makes nothing and keeps the question.
    for (const auto& [name, made] : {std::pair{"Lead.fxp", false}, std::pair{"pads", true}})
    {
        SCOPED_TRACE(name);
        auto* newFolder = buttonOf(*chooser, "New Folder");
        ASSERT_NE(nullptr, newFolder);
        newFolder->triggerClick();
        juce::Component::SafePointer<juce::AlertWindow> asked =
            awaitOnScreen(static_cast<juce::AlertWindow*>(nullptr));
        ASSERT_NE(nullptr, asked.getComponent());
        EXPECT_EQ("New Folder", asked->getName());
        if (!made)
        {
            takePicture(*asked, "new_folder_question.png");
            expectBelongsTo(nativeWindow(*asked), nativeWindow(*chooser), host);
        }
        auto* field = asked->getTextEditor("Folder Name");
        ASSERT_NE(nullptr, field);
        if (made)
        {
            EXPECT_TRUE(runMessagesUntil([&] { return field->hasKeyboardFocus(false); }))
                << "the field has no keyboard";
            // Keys arrive in the order typed: once the field shows the key typed after Return, Return
            // has been handled.
            ASSERT_TRUE(typeKeys({"Return", "p"}));
            EXPECT_TRUE(runMessagesUntil([&] { return asked.getComponent() == nullptr || field->getText() == "p"; }));
            ASSERT_NE(nullptr, asked.getComponent()) << "Return on an empty name closed the question";
            ASSERT_TRUE(typeKeys({"a", "d", "s"}));
            EXPECT_TRUE(runMessagesUntil([&] { return field->getText() == "pads"; })) << field->getText();
            ASSERT_TRUE(typeKeys({"Return"}));
        }
        else
        {
            field->setText(name);
            asked->triggerButtonClick("Create Folder");
        }
        ASSERT_TRUE(runMessagesUntil([&] { return asked == nullptr; }));
        EXPECT_EQ(made, (folder / "pads").isDirectory());
        if (made)
            continue;
        juce::Component::SafePointer<juce::AlertWindow> notice =
            awaitOnScreen(static_cast<juce::AlertWindow*>(nullptr));
        ASSERT_NE(nullptr, notice.getComponent());
        takePicture(*notice, "new_folder_notice.png");
        expectIconWholeBesideText(*notice);
        expectBelongsTo(nativeWindow(*notice), nativeWindow(*chooser), host);
        notice->triggerButtonClick("OK");
        ASSERT_TRUE(runMessagesUntil([&] { return notice == nullptr; }));
    }

    // The existing file is chosen: the question before it is replaced.
    auto* browser =
        inside(*chooser, static_cast<juce::FileBrowserComponent*>(nullptr), [](auto&) { return true; });
    ASSERT_NE(browser, nullptr);
    browser->setFileName(existing.getFileName());
    auto* save = buttonOf(*chooser, "Save");
    ASSERT_NE(save, nullptr);
    save->triggerClick();
    auto* question = awaitOnScreen(static_cast<juce::AlertWindow*>(nullptr));
    ASSERT_NE(nullptr, question);
    {
        SCOPED_TRACE("overwrite question");
        EXPECT_EQ("File already exists", question->getName());
        takePicture(*question, "overwrite_question.png");
        expectIconWholeBesideText(*question);
        expectBelongsTo(nativeWindow(*question), host, host);
    }
    question->triggerButtonClick("Cancel");
    ASSERT_TRUE(runMessagesUntil([&] { return bar.isEnabled(); }));
    EXPECT_EQ("old preset", existing.loadFileAsString());

    // The picker's donation question belongs to the picker.
    bar.OpenPresetPicker(false);
    ASSERT_NE(nullptr, bar.presetPicker);
    auto& picker = *bar.presetPicker;
    ASSERT_TRUE(runMessagesUntil([&] { return nelvo::test::isOnScreen(picker); }));
    picker.infoComponent->buttonClicked(&picker.infoComponent->donateButton);
    question = awaitOnScreen(static_cast<juce::AlertWindow*>(nullptr));
    ASSERT_NE(nullptr, question);
    {
        SCOPED_TRACE("donation question");
        takePicture(*question, "donation_question.png");
        expectIconWholeBesideText(*question);
        expectBelongsTo(nativeWindow(*question), nativeWindow(picker), host);
    }
    question->triggerButtonClick("No");

    // The picker's question before presets are deleted.
    picker.pickerActions->dialogs.askDeletePresets("Delete 1 selected preset?", picker.presetsChooser.get());
    question = awaitOnScreen(static_cast<juce::AlertWindow*>(nullptr));
    ASSERT_NE(nullptr, question);
    {
        SCOPED_TRACE("delete question");
        EXPECT_EQ("Delete presets?", question->getName());
        takePicture(*question, "delete_presets_question.png");
        expectIconWholeBesideText(*question);
    }
    question->triggerButtonClick("No");
    picker.closeWithResult(0);
}
