// The dialog window in real windows under the X display: its size and size limits, the button
// row, results and what each does to the window, the content's "1" and "0", the shortcuts typed
// on the keyboard, the close button, and a click elsewhere (the focus moved to another window).
#include "CImageButtonEx.h"
#include "DialogEx.h"
#include "DialogExContentBridge.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "NelvoLookAndFeel.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using nelvo::test::runMessagesUntil;
using Qyb_JuceEx::DialogEx;
using Qyb_JuceEx::DialogExContentBridge;

namespace
{
// Content that answers the close button through the bridge; the default answer 2 is one of those
// that close as Cancel in CloseButtonAsksTheContent.
class Content : public juce::Component, public DialogExContentBridge
{
public:
    Content(int w, int h) { setSize(w, h); }
    std::uint8_t closeButtonResult() override { return closeAnswer; }
    std::uint8_t closeAnswer = 2;
};

// Keeps each result and owner handed to the callback, in order. The callback captures this, so the
// Recorder must outlive the dialog.
struct Recorder
{
    std::vector<int> results;
    std::vector<juce::Component*> owners;
    DialogEx::ResultCallback callback()
    {
        return [this](std::uint8_t r, juce::Component* owner, juce::WeakReference<DialogEx>&)
        {
            results.push_back(r);
            owners.push_back(owner);
        };
    }
};

// Only the title is set; every other option keeps DialogEx's default.
DialogEx::Options Defaults()
{
    DialogEx::Options o;
    o.title = "Dialog";
    return o;
}

// The expected sizes for one set of options around a 200 × 100 content: the button container's
// size and the window's size limits.
struct SizeCase
{
    const char* name;
    DialogEx::Options options;
    int containerW, containerH;
    int minW, maxW, minH, maxH;
};

std::vector<SizeCase> SizeCases()
{
    std::vector<SizeCase> cases;
    // Defaults, with a 10-pixel margin: the container is 200 + 2 × 10 = 220 wide and 10 + 100 + 42
    // = 152 high, the 42 below being the margin, the 22-pixel button row and 10.
    cases.push_back({"defaults", Defaults(), 220, 152, 154, 770, 132, 660});
    {
        // The computed maximum width (7 x 24) would cut the content: the content's size wins.
        auto o = Defaults();
        o.showOkButton = false;
        o.showCancelButton = false;
        // Without buttons only the margin lies below the content: 10 + 100 + 10 = 120 high.
        cases.push_back({"no buttons", o, 220, 120, 24, 224, 90, 450});
    }
    {
        auto o = Defaults();
        o.showApplyButton = true;
        o.contentMargin = 5;
        o.borderThickness = 3;
        o.minWidth = 300;
        o.maxWidth = 100; // below the minimum: the minimum wins
        o.minHeight = 40;
        o.maxHeight = 500;
        // The window grows to its minimum width of 316: the container to 310.
        cases.push_back({"three buttons, own limits", o, 310, 142, 316, 316, 110, 500});
    }
    {
        auto o = Defaults();
        o.hasTitleBar = false;
        o.showOkButton = false;
        o.minWidth = 10;
        // A minWidth of 10 below the computed 64 does not lower the minimum.
        cases.push_back({"cancel only, no title bar", o, 220, 152, 64, 384, 110, 550});
    }
    {
        auto o = Defaults();
        o.showOkButton = false;
        o.showCancelButton = false;
        o.contentMargin = 0;
        o.borderThickness = 0;
        // With no margin and no border the container is exactly the content, 200 × 100.
        cases.push_back({"no buttons, no margin: at least 20", o, 200, 100, 20, 200, 76, 380});
    }
    return cases;
}

TEST(DialogEx, SizeAndResizeLimits)
{
    for (const auto& c : SizeCases())
    {
        Content content(200, 100);
        Recorder recorder;
        // Made at (40, 50) and visible at once, with no show call.
        auto dialog = std::make_unique<DialogEx>(&content, 40, 50, recorder.callback(), nullptr, c.options);
        const auto& container = dialog->getButtonContainer();
        EXPECT_EQ(c.containerW, container.getWidth()) << c.name;
        EXPECT_EQ(c.containerH, container.getHeight()) << c.name;
        auto* limits = dialog->getConstrainer();
        EXPECT_EQ(c.minW, limits->getMinimumWidth()) << c.name;
        EXPECT_EQ(c.maxW, limits->getMaximumWidth()) << c.name;
        EXPECT_EQ(c.minH, limits->getMinimumHeight()) << c.name;
        EXPECT_EQ(c.maxH, limits->getMaximumHeight()) << c.name;
        // The static MinimumWidth must agree with the constrainer for the same options.
        EXPECT_EQ(c.minW, DialogEx::MinimumWidth(c.options)) << c.name;

        // The window: the container inside the borders, below the 22-pixel title bar (or none).
        const int b = c.options.borderThickness;
        const int t = c.options.hasTitleBar ? 22 : 0;
        EXPECT_EQ(juce::Rectangle<int>(b, b + t, c.containerW, c.containerH), container.getBounds())
            << c.name;
        EXPECT_EQ(juce::Point<int>(40, 50), dialog->getPosition()) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        // The content is put into the button container, not straight into the window.
        EXPECT_EQ(&content, content.getParentComponent() == &container ? &content : nullptr) << c.name;
        const int m = c.options.contentMargin;
        // With any button shown the space below the content is the margin plus the 22-pixel row
        // plus 10; without buttons it is the margin alone. For the defaults: 10 + 22 + 10 = 42.
        const int below = DialogEx::ShownButtonCount(c.options) > 0 ? m + 22 + 10 : m;
        EXPECT_EQ(juce::Rectangle<int>(m, m, c.containerW - 2 * m, c.containerH - m - below),
                  content.getBounds())
            << c.name;
        // Above the window it belongs to only, never above every window.
        EXPECT_FALSE(dialog->isAlwaysOnTop()) << c.name;
        // Both the style flags the dialog asks for and those of its live peer lack the taskbar
        // flag.
        EXPECT_EQ(0, dialog->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar)
            << c.name;
        EXPECT_EQ(0, dialog->getPeer()->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar)
            << c.name;
        dialog.reset();
        EXPECT_EQ(nullptr, content.getParentComponent()) << c.name; // not owned: only removed
    }
}

TEST(DialogEx, ButtonRowOrderAndWidths)
{
    // The expected positions of the buttons within the container for one set of options.
    struct Case
    {
        const char* name;
        int contentWidth, minWidth;
        bool apply, ok, cancel;
        // x of Apply, OK, Cancel (-1: not shown); all share one width
        int applyX, okX, cancelX, width;
    };
    const Case cases[] = {
        {"OK and Cancel", 200, 0, false, true, true, -1, 80, 150, 60},
        {"all three", 200, 0, true, true, true, 10, 80, 150, 60},
        {"all three, narrow", 100, 1, true, true, true, 10, 60, 110, 40},
        {"Cancel alone", 200, 0, false, false, true, -1, -1, 150, 60},
        {"OK alone, narrow", 30, 1, false, true, false, -1, 10, -1, 40},
    };
    for (const auto& c : cases)
    {
        auto o = Defaults();
        o.showApplyButton = c.apply;
        o.showOkButton = c.ok;
        o.showCancelButton = c.cancel;
        o.minWidth = c.minWidth;
        Content content(c.contentWidth, 60);
        DialogEx dialog(&content, 40, 50, {}, nullptr, o);
        // The button row sits 10 pixels above the container's bottom.
        const int rowY = dialog.getButtonContainer().getHeight() - 10 - 22;
        const std::pair<juce::TextButton*, int> buttons[] = {{&dialog.getApplyButton(), c.applyX},
                                                             {&dialog.getOkButton(), c.okX},
                                                             {&dialog.getCancelButton(), c.cancelX}};
        for (const auto& [button, x] : buttons)
        {
            const bool shown = x >= 0;
            // A button not shown is not even a child of the container, not merely hidden.
            EXPECT_EQ(shown, button->getParentComponent() == &dialog.getButtonContainer()) << c.name;
            if (shown)
                EXPECT_EQ(juce::Rectangle<int>(x, rowY, c.width, 22), button->getBounds())
                    << c.name << " " << button->getButtonText();
        }
    }
}

TEST(DialogEx, ButtonTextsAndTheContentsValidity)
{
    auto o = Defaults();
    o.showApplyButton = true;
    o.okButtonText = "Import";
    Content content(200, 100);
    DialogEx dialog(&content, 40, 50, {}, nullptr, o);
    // A custom text replaces the OK button's own; the others keep their defaults.
    EXPECT_EQ("Import", dialog.getOkButton().getButtonText());
    EXPECT_EQ("Apply", dialog.getApplyButton().getButtonText());
    EXPECT_EQ("Cancel", dialog.getCancelButton().getButtonText());

    const auto okAndApply = [&]
    { return std::make_pair(dialog.getOkButton().isEnabled(), dialog.getApplyButton().isEnabled()); };
    EXPECT_EQ(std::make_pair(true, true), okAndApply());
    // sendActionMessage posts the message, so the buttons change only once the message loop has
    // run.
    content.sendActionMessage("0");
    EXPECT_TRUE(runMessagesUntil([&] { return !dialog.getOkButton().isEnabled(); }, 1000));
    EXPECT_EQ(std::make_pair(false, false), okAndApply());
    // "0" disables OK and Apply; Cancel stays usable so the dialog can still be closed.
    EXPECT_TRUE(dialog.getCancelButton().isEnabled());
    content.sendActionMessage("1");
    EXPECT_TRUE(runMessagesUntil([&] { return dialog.getOkButton().isEnabled(); }, 1000));
    EXPECT_EQ(std::make_pair(true, true), okAndApply());
    content.sendActionMessage("valid"); // only "1" enables
    EXPECT_TRUE(runMessagesUntil([&] { return !dialog.getOkButton().isEnabled(); }, 1000));
}

// A content that the dialog does not own may outlive it or be replaced by another: its messages
// then no longer reach the dialog (which may be gone).
TEST(DialogEx, AReplacedOrOutlivingContentNoLongerReachesTheDialog)
{
    Content first(200, 100);
    Content second(200, 100);
    // Messages are handled in order: once a marker posted after a message has run, so has the
    // message.
    const auto handled = []
    {
        auto done = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([done] { *done = true; });
        return runMessagesUntil([done] { return *done; }, 1000);
    };

    auto dialog = std::make_unique<DialogEx>(&first, 40, 50, DialogEx::ResultCallback{}, nullptr, Defaults());
    // show puts the second content in place of the first, in the same dialog.
    dialog->show(&second, 40, 50, {}, nullptr);
    first.sendActionMessage("0");
    ASSERT_TRUE(handled());
    // The first content's "0" has been handled and changed nothing.
    EXPECT_TRUE(dialog->getOkButton().isEnabled());
    second.sendActionMessage("0");
    EXPECT_TRUE(runMessagesUntil([&] { return !dialog->getOkButton().isEnabled(); }, 1000));

    // The dialog is deleted while the second content lives on.
    dialog.reset();
    second.sendActionMessage("1"); // would call into the deleted dialog
    // The message loop ran past the message without reaching the deleted dialog.
    EXPECT_TRUE(handled());
}

TEST(DialogEx, EachButtonsResultAndWhatItDoesToTheWindow)
{
    struct Case
    {
        const char* name;
        int button; // 0 Cancel, 1 OK, 2 Apply
        bool deleteOnClose;
        bool visibleAfter, existsAfter;
    };
    // Apply keeps the dialog open whatever deleteOnClose says; OK and Cancel hide it, or delete it
    // when deleteOnClose is set.
    const Case cases[] = {
        {"Apply keeps it open", 2, true, true, true},
        {"OK hides", 1, false, false, true},
        {"Cancel hides", 0, false, false, true},
        {"OK deletes with deleteOnClose", 1, true, false, false},
        {"Cancel deletes with deleteOnClose", 0, true, false, false},
    };
    juce::Component owner;
    for (const auto& c : cases)
    {
        auto o = Defaults();
        o.showApplyButton = true;
        o.deleteOnClose = c.deleteOnClose;
        Content content(200, 100);
        Recorder recorder;
        // Made with new, since deleteOnClose may delete it; the weak reference shows whether it
        // still exists.
        auto* dialog = new DialogEx(&content, 40, 50, recorder.callback(), &owner, o);
        juce::WeakReference<DialogEx> weak(dialog);
        juce::TextButton* buttons[] = {&dialog->getCancelButton(), &dialog->getOkButton(),
                                       &dialog->getApplyButton()};
        // triggerClick posts the click, so the result arrives only once the message loop runs.
        buttons[c.button]->triggerClick();
        EXPECT_TRUE(runMessagesUntil([&] { return !recorder.results.empty(); }, 1000)) << c.name;
        EXPECT_EQ(std::vector<int>({c.button}), recorder.results) << c.name;
        // The owner given at construction is handed back with the result.
        EXPECT_EQ(&owner, recorder.owners.at(0)) << c.name;
        EXPECT_EQ(c.existsAfter, weak != nullptr) << c.name;
        if (weak != nullptr)
        {
            EXPECT_EQ(c.visibleAfter, weak->isVisible()) << c.name;
            // A dialog that survived is deleted here, before the next case.
            delete weak.get();
        }
        // Whether the dialog hid or was deleted, the content is out of it.
        EXPECT_EQ(nullptr, content.getParentComponent()) << c.name;
    }
}

TEST(DialogEx, CallbackThatDeletesTheDialogAndAnOwnerThatIsGone)
{
    auto o = Defaults();
    o.ownsContent = true;
    auto* content = new Content(200, 100);
    juce::Component::SafePointer<juce::Component> contentAlive(content);
    auto owner = std::make_unique<juce::Component>();
    std::vector<juce::Component*> owners;
    bool sawNullAfterDelete = false;
    auto* dialog = new DialogEx(
        content, 40, 50,
        [&](std::uint8_t r, juce::Component* ownerSeen, juce::WeakReference<DialogEx>& self)
        {
            owners.push_back(ownerSeen);
            if (r == 1)
            {
                delete self.get();
                sawNullAfterDelete = self == nullptr;
            }
        },
        owner.get(), o);
    juce::WeakReference<DialogEx> weak(dialog);

    // The owner is deleted before closing: the callback then gets null for it, as the first entry
    // shows.
    owner.reset();
    // closeWithResult calls back at once: the owners list is checked with no message loop in
    // between.
    dialog->closeWithResult(2);
    EXPECT_EQ(std::vector<juce::Component*>({nullptr}), owners);
    // Result 2 neither hides by deletion nor is deleted by the callback, so the dialog still
    // exists.
    ASSERT_NE(nullptr, weak);

    dialog->closeWithResult(1); // the callback deletes it; nothing of it is touched afterwards
    EXPECT_TRUE(sawNullAfterDelete);
    EXPECT_EQ(nullptr, weak);
    EXPECT_EQ(nullptr, contentAlive); // owned content went with it
}

TEST(DialogEx, CloseButtonAsksTheContent)
{
    struct Case
    {
        const char* name;
        bool bridge;
        std::uint8_t answer;
        std::vector<int> results;
        bool visibleAfter;
    };
    // Answer 0 ignores the click, 1 closes as OK, and other answers (2, 7) close as Cancel, as
    // does content without the bridge.
    const Case cases[] = {
        {"bridge with the default answer", true, 2, {0}, false},
        {"bridge that ignores the click", true, 0, {}, true},
        {"bridge that closes as OK", true, 1, {1}, false},
        {"bridge with another answer", true, 7, {0}, false},
        {"plain content", false, 1, {0}, false},
    };
    for (const auto& c : cases)
    {
        auto o = Defaults();
        o.hasCloseButton = true;
        Content bridged(200, 100);
        bridged.closeAnswer = c.answer;
        juce::Component plain;
        plain.setSize(200, 100);
        Recorder recorder;
        // The cast gives both branches of the conditional one type.
        DialogEx dialog(c.bridge ? static_cast<juce::Component*>(&bridged) : &plain, 40, 50,
                        recorder.callback(), nullptr, o);
        auto* close = dialog.getCloseButton();
        ASSERT_NE(nullptr, close) << c.name;
        // The close button is a CImageButtonEx.
        EXPECT_NE(nullptr, dynamic_cast<CImageButtonEx*>(close)) << c.name;
        close->triggerClick();
        // Runs the posted click and whatever it sets off before the results are read.
        ASSERT_TRUE(nelvo::test::runPostedMessages()) << c.name;
        EXPECT_EQ(c.results, recorder.results) << c.name;
        EXPECT_EQ(c.visibleAfter, dialog.isVisible()) << c.name;
    }
}

// Types a key (with Alt when asked) on the real keyboard of the X server.
void Type(const char* key, bool alt)
{
    // Alt is held down across the key's press and release.
    if (alt)
        nelvo::test::fakeKey("Alt_L", true);
    nelvo::test::fakeKey(key, true);
    nelvo::test::fakeKey(key, false);
    if (alt)
        nelvo::test::fakeKey("Alt_L", false);
}

TEST(DialogEx, KeyboardShortcuts)
{
    struct Case
    {
        const char* key;
        bool alt;
        int result;
    };
    // Escape and Alt+C give Cancel (0), Return and Alt+O give OK (1), Alt+A gives Apply (2).
    const Case cases[] = {
        {"Escape", false, 0}, {"c", true, 0}, {"Return", false, 1}, {"o", true, 1}, {"a", true, 2}};
    nelvo::test::MovePointerAway();
    for (const auto& c : cases)
    {
        auto o = Defaults();
        o.showApplyButton = true;
        Content content(200, 100);
        Recorder recorder;
        DialogEx dialog(&content, 40, 50, recorder.callback(), nullptr, o);
        ASSERT_TRUE(nelvo::test::ShowAndWait(dialog));
        // Keystrokes go to the focused window, so typing waits until the dialog's peer has the
        // focus.
        ASSERT_TRUE(runMessagesUntil([&] { return dialog.getPeer()->isFocused(); }, 1000)) << c.key;
        // The button container holds the keyboard focus when the keys are typed.
        EXPECT_TRUE(dialog.getButtonContainer().hasKeyboardFocus(true)) << c.key;
        Type(c.key, c.alt);
        EXPECT_TRUE(runMessagesUntil([&] { return !recorder.results.empty(); })) << c.key;
        // Runs what is still posted, so a second result would show up in the vector.
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_EQ(std::vector<int>({c.result}), recorder.results) << c.key << (c.alt ? " with Alt" : "");
    }
}

// Clicks the component through the X server and waits until it has had the press and the release,
// and what they set off has been handled.
void Click(juce::Component& c, int x, int y)
{
    // Added with true, so presses on any child of the component are seen too.
    struct Seen : juce::MouseListener
    {
        void mouseDown(const juce::MouseEvent&) override { ++downs; }
        void mouseUp(const juce::MouseEvent&) override { ++ups; }
        int downs = 0, ups = 0;
    } seen;
    c.addMouseListener(&seen, true);
    EXPECT_TRUE(nelvo::test::MovePointerTo(c, x, y));
    nelvo::test::fakeMouseButton(1, true);
    // The release is sent only once JUCE has seen the press.
    EXPECT_TRUE(runMessagesUntil([&] { return seen.downs > 0; }));
    nelvo::test::fakeMouseButton(1, false);
    EXPECT_TRUE(runMessagesUntil([&] { return seen.ups > 0; }));
    c.removeMouseListener(&seen);
    // Runs what the click set off before the caller checks its results.
    EXPECT_TRUE(nelvo::test::runPostedMessages());
}

TEST(DialogEx, AClickElsewhereWhileActive)
{
    struct Case
    {
        const char* name;
        std::uint8_t onFocusLost;
        bool dialogIsLastWindow;
        std::vector<int> results;
        bool dialogVisible;
        bool focusBackInDialog;
    };
    const Case cases[] = {
        {"0 closes with Cancel", 0, true, {0}, false, false},
        // The dialog takes the keyboard back only from the other windows of its editor: here it
        // belongs to none, and the window the user clicked keeps it.
        {"1 leaves the keyboard where the click put it", 1, true, {}, true, false},
        {"2 leaves the focus to JUCE", 2, true, {}, true, false},
        {"0 but another window is newer: normal check", 0, false, {}, true, false},
    };
    for (const auto& c : cases)
    {
        juce::TextEditor otherEditor;
        otherEditor.setSize(200, 24);
        std::unique_ptr<juce::DocumentWindow> other;
        const auto makeOther = [&]
        {
            other = std::make_unique<juce::DocumentWindow>("Other", juce::Colours::white, 0, true);
            other->setContentNonOwned(&otherEditor, true);
            other->setTopLeftPosition(700, 600);
        };

        auto o = Defaults();
        o.onFocusLost = c.onFocusLost;
        Content content(200, 100);
        content.setWantsKeyboardFocus(true); // a form with a field, say
        Recorder recorder;
        // Only the order of creation differs between these cases: the other window is made and
        // shown before the dialog or after it.
        if (c.dialogIsLastWindow)
        {
            makeOther();
            ASSERT_TRUE(nelvo::test::ShowAndWait(*other)) << c.name;
        }
        auto dialog = std::make_unique<DialogEx>(&content, 40, 50, recorder.callback(), nullptr, o);
        if (!c.dialogIsLastWindow)
            makeOther();

        // Shown again in either order, so both windows are on the screen before the clicks.
        ASSERT_TRUE(nelvo::test::ShowAndWait(*other)) << c.name;
        ASSERT_TRUE(nelvo::test::ShowAndWait(*dialog)) << c.name;

        // A click into the dialog makes it the active window; then a click into the other one.
        Click(content, 100, 50);
        ASSERT_TRUE(runMessagesUntil([&] { return dialog->isActiveWindow(); }, 1000)) << c.name;
        ASSERT_TRUE(content.hasKeyboardFocus(true)) << c.name;
        Click(otherEditor, 5, 5);

        // Click has already run the posted messages, so any result is in by now.
        EXPECT_EQ(c.results, recorder.results) << c.name;
        EXPECT_EQ(c.dialogVisible, dialog->isVisible()) << c.name;
        if (c.dialogVisible)
            EXPECT_EQ(c.focusBackInDialog, dialog->getButtonContainer().hasKeyboardFocus(true)) << c.name;
        // The dialog goes first, then the editor is taken out of the window that does not own it.
        dialog.reset();
        other->clearContentComponent();
    }
    // The pointer is taken off the windows once the cases are done.
    nelvo::test::MovePointerAway();
}

// A host hides the window the dialog belongs to, and a window manager gives the keyboard to
// another window: the focus leaves the dialog while the pointer is outside it, but nobody clicked
// elsewhere, so even a dialog that closes on such a click stays open, and comes back with the
// window it belongs to.
TEST(DialogEx, TheHostHidingTheWindowItBelongsToIsNoClickElsewhere)
{
    juce::TextEditor otherEditor;
    otherEditor.setSize(200, 24);
    juce::DocumentWindow other("Other", juce::Colours::white, 0, true);
    other.setContentNonOwned(&otherEditor, true);
    other.setTopLeftPosition(700, 600);
    juce::DocumentWindow host("Host", juce::Colours::grey, 0, true);
    host.setBounds(60, 60, 400, 300);
    ASSERT_TRUE(nelvo::test::ShowAndWait(other));
    ASSERT_TRUE(nelvo::test::ShowAndWait(host));

    auto o = Defaults();
    o.onFocusLost = 0;
    o.belongsTo = &host;
    Content content(200, 100);
    content.setWantsKeyboardFocus(true);
    Recorder recorder;
    // The dialog belongs to the host window.
    auto dialog = std::make_unique<DialogEx>(&content, 120, 120, recorder.callback(), nullptr, o);
    ASSERT_TRUE(nelvo::test::ShowAndWait(*dialog));
    Click(content, 100, 50);
    ASSERT_TRUE(runMessagesUntil([&] { return dialog->isActiveWindow(); }, 1000));
    // The pointer moves to (1, 1), outside the dialog at (120, 120), so the focus is lost with the
    // pointer elsewhere.
    ASSERT_TRUE(nelvo::test::fakeMouseMove(1, 1));

    auto* hostWindow = host.getPeer()->getNativeHandle();
    auto* dialogWindow = dialog->getPeer()->getNativeHandle();
    // The host is unmapped through the X server, not through JUCE.
    ASSERT_TRUE(nelvo::test::mapWindow(hostWindow, false));
    // The keyboard goes to the other window, as a window manager would give it.
    ASSERT_TRUE(nelvo::test::setKeyboardFocus(other.getPeer()->getNativeHandle()));
    // The dialog leaves the screen with the window it belongs to.
    ASSERT_TRUE(runMessagesUntil([&] { return !nelvo::test::windowIsViewable(dialogWindow); }));
    EXPECT_TRUE(recorder.results.empty()) << "the dialog closed";

    // Mapping the host again must bring the dialog back with it.
    ASSERT_TRUE(nelvo::test::mapWindow(hostWindow, true));
    EXPECT_TRUE(runMessagesUntil([&] { return nelvo::test::windowIsViewable(dialogWindow); }))
        << "the dialog did not come back";
    EXPECT_TRUE(recorder.results.empty());

    // With the window it belongs to on the screen, a click elsewhere closes it again.
    Click(content, 100, 50);
    ASSERT_TRUE(runMessagesUntil([&] { return dialog->isActiveWindow(); }, 1000));
    Click(otherEditor, 5, 5);
    // 0 is Cancel: the click elsewhere closed the dialog once the host was back.
    EXPECT_TRUE(runMessagesUntil([&] { return recorder.results == std::vector<int>{0}; }))
        << "a click elsewhere left the dialog open";
    dialog.reset();
    other.clearContentComponent();
    nelvo::test::MovePointerAway();
}

TEST(DialogEx, CentredOverAnotherComponent)
{
    juce::Component anchor;
    anchor.setBounds(0, 0, 600, 400);
    nelvo::test::TestWindow window(anchor, 100, 80);
    ASSERT_TRUE(nelvo::test::ShowAndWait(window));
    Content content(200, 100);
    // This constructor takes a component to centre over instead of a position.
    DialogEx dialog(&content, anchor, {}, nullptr, Defaults());
    // Width 200 + 2 (10 + 2) = 224, height 100 + 24 + 26 (JUCE's title bar height before show) + 32 = 182.
    EXPECT_EQ(100 + (600 - 224) / 2, dialog.getX());
    // x is 100 + (600 − 224) / 2 = 288 and y is 80 + (400 − 182) / 2 = 189.
    EXPECT_EQ(80 + (400 - 182) / 2, dialog.getY());
}

TEST(DialogEx, ItsOwnLookAndFeelOnTheWindow)
{
    Content content(200, 100);
    auto dialog =
        std::make_unique<DialogEx>(&content, 40, 50, DialogEx::ResultCallback{}, nullptr, Defaults());
    // Shown and waited for, so the window paints before its pixels are read.
    ASSERT_TRUE(nelvo::test::ShowAndWait(*dialog));
    EXPECT_NE(nullptr, dynamic_cast<Nelvo::NelvoLookAndFeel*>(&dialog->getLookAndFeel()));
    // The title bar's gold, once the window has painted.
    EXPECT_EQ(0xffd700u, nelvo::test::AwaitScreenPixel(*dialog, dialog->getWidth() - 60, 3, 0xffd700u));
    // A border of 2 on every side.
    EXPECT_EQ(juce::BorderSize<int>(2), dialog->getBorderThickness());
    dialog.reset();
    // After the dialog is gone the default look and feel is not Nelvo's: the dialog set its own on
    // the window only.
    EXPECT_EQ(nullptr, dynamic_cast<Nelvo::NelvoLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()));
}
} // namespace
