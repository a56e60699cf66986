#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorWindowFollower.h"
#include "PressesElsewhere.h"
#include "SharedLookAndFeel.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Qyb_JuceEx
{
// The one dialog window of the system: a content component above an optional row of Apply, OK
// and Cancel buttons. How it was closed goes to a result callback: 0 Cancel (and every other way
// of closing), 1 OK, 2 Apply (the window stays open). The window belongs to the window it was
// opened from (EditorWindowFollower): the host's window that holds the editor, or another of our
// windows. It stays above that window only, leaves the screen with it, and never takes the
// keyboard back from the host's or another program's window when a click gave it there
// (Options::onFocusLost tells what it does when another of the editor's own windows takes it).
// Message thread only.
class DialogEx : public juce::DocumentWindow,
                 public juce::Button::Listener,
                 public juce::ActionListener,
                 private juce::FocusChangeListener
{
public:
    struct Options
    {
        juce::String title;
        bool hasCloseButton = false;
        bool resizable = true;
        bool draggable = true;
        bool deleteOnClose = false; // closing with OK or Cancel deletes the window, else hides it
        bool ownsContent = false;
        // A click outside while the window is active: 0 closes it with result 0; when the
        // keyboard went to the host's window that holds the editor with no press elsewhere (the
        // host focused its own window, as a host that shows it again does), the window stays,
        // and takes the keyboard back once per showing. 1: whenever
        // another top-level window of the same editor (the picker, another dialog; not one opened
        // from this one, nor one that does the same) takes the keyboard while this one shows, this
        // one comes above it again and takes the keyboard back; the host's window, where the
        // editor lives, and other programs' windows keep it. Any other value leaves the keyboard
        // focus where the click put it.
        std::uint8_t onFocusLost = 2;
        bool showApplyButton = false;
        bool showOkButton = true;
        bool showCancelButton = true;
        juce::String okButtonText;    // empty keeps "OK"
        juce::String applyButtonText; // empty keeps "Apply"
        std::uint8_t contentMargin = 10;
        std::uint8_t borderThickness = 2;
        std::int32_t minWidth = 0;  // minimum content width; 0 lets the buttons decide
        std::int32_t maxWidth = 0;  // 0: a multiple of the minimum
        std::int32_t minHeight = 0; // minimum content height; 0 for 54
        std::int32_t maxHeight = 0; // 0: five times the minimum
        bool grabKeyboardFocus = true;
        bool hasTitleBar = true; // 22 pixels high
        // A component of the window the dialog belongs to (the editor, or a dialog); null: the
        // window of the owner given to show. The dialog's own window: it belongs to none.
        juce::Component* belongsTo = nullptr;
    };

    enum Result : std::uint8_t
    {
        resultCancel = 0,
        resultOk = 1,
        resultApply = 2
    };

    // Result code, the owner given to show (null when it no longer exists) and a weak reference
    // to the dialog, which reads null once the callback has deleted the dialog.
    using ResultCallback =
        std::function<void(std::uint8_t, juce::Component*, juce::WeakReference<DialogEx>&)>;

    static constexpr int buttonHeight = 22;
    static constexpr int titleBarHeight = 22;

    // The window alone, hidden; show puts content in later.
    explicit DialogEx(Options options);
    // The window, then show with the content at the screen position x, y.
    DialogEx(juce::Component* content, int x, int y, ResultCallback callback, juce::Component* owner,
             Options options);
    // The window, then show with the content, centred over another component.
    DialogEx(juce::Component* content, juce::Component& centreOver, ResultCallback callback,
             juce::Component* owner, Options options);
    ~DialogEx() override;

    // Puts the content (not null) into the window, sizes, places and shows it. Calling it again
    // replaces the content, the callback and the owner.
    void show(juce::Component* content, int x, int y, ResultCallback callback, juce::Component* owner);

    // Calls the callback, then hides the window (deleting it with deleteOnClose), except for Apply.
    void closeWithResult(std::uint8_t result);

    const Options& getOptions() const noexcept { return options; }
    // What a click outside does from now on (Options::onFocusLost).
    void setOnFocusLost(std::uint8_t value) noexcept { options.onFocusLost = value; }

    // The button row, for the dialog's users and tests.
    juce::TextButton& getOkButton() noexcept;
    juce::TextButton& getApplyButton() noexcept;
    juce::TextButton& getCancelButton() noexcept;
    juce::Component& getButtonContainer() noexcept;

    // The window's size limits as show computes them (for a shown window).
    static int MinimumWidth(const Options& options);
    static int MaximumWidth(const Options& options);
    static int MinimumHeight(const Options& options);
    static int MaximumHeight(const Options& options);
    static int ShownButtonCount(const Options& options);

    class ContainerWithButtons;

    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void visibilityChanged() override;
    int getDesktopWindowStyleFlags() const override;
    juce::BorderSize<int> getBorderThickness() override;
    void closeButtonPressed() override;
    void buttonClicked(juce::Button* button) override;
    void actionListenerCallback(const juce::String& message) override;

private:
    void ConfigureButton(juce::TextButton& button, bool shown, const juce::String& text);
    void FocusContainer();
    // Removes the dialog from the listeners of a content that is a bridge.
    void StopListeningTo(juce::Component* content);
    // Whether the window that holds the part the dialog belongs to is known to be off the screen.
    bool BelongingWindowOffScreen() const;
    // The top-level window that window (one of our dialogs) belongs to; null for none.
    static juce::Component* OwnerOf(juce::Component* window);
    // The top-level window at the end of the chain of windows that window belongs to (for our
    // dialogs and the picker, the editor), window itself when it belongs to none.
    static juce::Component* FirstOwnerOf(juce::Component* window);
    // Whether window was opened from this dialog, directly or through other dialogs.
    bool IsOpenedFrom(juce::Component* window) const;
    // Brings the window above its siblings and gives it the keyboard, to the component that had it.
    void TakeKeyboardBack();
    // Whether the keyboard is now in the host's window that holds the editor this window belongs to.
    bool KeyboardInTheHostsWindow();
    // Options::onFocusLost 1: the keyboard went to focused.
    void globalFocusChanged(juce::Component* focused) override;
    // Options::onFocusLost 1: the window that comes back on the screen (the host hid and showed
    // the window it belongs to) takes the keyboard that nobody holds then; without a window
    // manager nobody else gives it. A keyboard that another window holds stays there.
    void broughtToFront() override;

    Options options;
    ResultCallback callback;
    juce::WeakReference<juce::Component> owner;
    // The part of another window that the dialog belongs to (Options::belongsTo, else the owner).
    juce::Component::SafePointer<juce::Component> belongsToPart;
    std::unique_ptr<ContainerWithButtons> container;
    Nelvo::SharedLookAndFeel lookAndFeel;
    EditorWindowFollower follower{*this};
    // Presses elsewhere since the window showed: a keyboard lost without one was not lost to a click.
    PressesElsewhere pressesElsewhere{*this};
    // Whether the keyboard was taken back from the host's window since the window showed.
    bool keyboardTakenBack = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DialogEx)
    JUCE_DECLARE_NON_COPYABLE(DialogEx)
};

// The window's content component: the dialog's content above the button row.
class DialogEx::ContainerWithButtons : public juce::Component
{
public:
    ContainerWithButtons();
    ~ContainerWithButtons() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Replaces the content: the old one is deleted when owned, otherwise only removed.
    void SetContent(juce::Component* newContent);
    juce::Component* GetContent() const { return content.get(); }
    int ShownButtonCount() const;

    std::uint8_t margin = 10;
    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton okButton{"OK"};
    juce::TextButton applyButton{"Apply"};
    juce::WeakReference<juce::Component> content;
    bool ownsContent = false;

private:
    JUCE_DECLARE_NON_COPYABLE(ContainerWithButtons)
};
} // namespace Qyb_JuceEx
