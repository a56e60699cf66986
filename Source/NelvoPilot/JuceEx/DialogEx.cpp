#include "DialogEx.h"

#include "DialogExContentBridge.h"
#include "NativeWindowRelations.h"

#include <algorithm>

namespace Qyb_JuceEx
{
//==============================================================================
DialogEx::ContainerWithButtons::ContainerWithButtons()
{
    cancelButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    cancelButton.addShortcut(juce::KeyPress('c', juce::ModifierKeys::altModifier, 0));
    okButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    okButton.addShortcut(juce::KeyPress('o', juce::ModifierKeys::altModifier, 0));
    applyButton.addShortcut(juce::KeyPress('a', juce::ModifierKeys::altModifier, 0));
    // The buttons answer their shortcuts wherever the focus is; they do not take the focus
    // themselves, or Return on a focused Cancel or Apply would also click that button.
    for (auto* button : {&cancelButton, &okButton, &applyButton})
    {
        button->setSize(60, DialogEx::buttonHeight);
        button->setWantsKeyboardFocus(false);
    }
}

DialogEx::ContainerWithButtons::~ContainerWithButtons()
{
    SetContent(nullptr);
}

void DialogEx::ContainerWithButtons::SetContent(juce::Component* newContent)
{
    if (content.get() == newContent)
        return;
    if (auto* old = content.get())
    {
        if (ownsContent)
            delete old;
        else
            removeChildComponent(old);
    }
    content = newContent;
    if (newContent != nullptr)
        addAndMakeVisible(newContent);
}

int DialogEx::ContainerWithButtons::ShownButtonCount() const
{
    int count = 0;
    for (const auto* button : {&cancelButton, &okButton, &applyButton})
        if (button->getParentComponent() == this)
            ++count;
    return count;
}

void DialogEx::ContainerWithButtons::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

void DialogEx::ContainerWithButtons::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = margin;
    const int buttons = ShownButtonCount();

    if (auto* c = content.get())
    {
        const int below = buttons > 0 ? m + DialogEx::buttonHeight + 10 : m;
        c->setBounds(m, m, std::max(0, w - 2 * m), std::max(0, h - m - below));
    }

    if (buttons == 0)
        return;
    // One row, right-aligned, 10 pixels from the right and bottom edges and between neighbours;
    // from right to left Cancel, OK, Apply.
    const int rowSpace = w - 20 - 10 * (buttons - 1);
    const int buttonWidth = std::clamp(rowSpace / buttons, 0, 60);
    int right = w - 10;
    const int y = h - 10 - DialogEx::buttonHeight;
    for (auto* button : {&cancelButton, &okButton, &applyButton})
    {
        if (button->getParentComponent() != this)
            continue;
        button->setBounds(right - buttonWidth, y, buttonWidth, DialogEx::buttonHeight);
        right -= buttonWidth + 10;
    }
}

//==============================================================================
DialogEx::DialogEx(Options o)
    : juce::DocumentWindow(o.title, juce::Colours::white,
                           o.hasCloseButton ? juce::DocumentWindow::closeButton : 0, false),
      options(std::move(o)),
      container(std::make_unique<ContainerWithButtons>())
{
    setLookAndFeel(&lookAndFeel.get());
    // Added here rather than by the base, so that the desktop flags are this class's own.
    addToDesktop();
    setWantsKeyboardFocus(false);
    setTitleBarTextCentred(false);
    getConstrainer()->setMinimumOnscreenAmounts(0xffffff, 0xffffff, 0xffffff, 0xffffff);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

DialogEx::DialogEx(juce::Component* content, int x, int y, ResultCallback resultCallback,
                   juce::Component* ownerComponent, Options o)
    : DialogEx(std::move(o))
{
    show(content, x, y, std::move(resultCallback), ownerComponent);
}

DialogEx::DialogEx(juce::Component* content, juce::Component& centreOver, ResultCallback resultCallback,
                   juce::Component* ownerComponent, Options o)
    : DialogEx(std::move(o))
{
    jassert(content != nullptr);
    const auto area = centreOver.getScreenBounds();
    const int m = options.contentMargin;
    const int b = options.borderThickness;
    int width = content->getWidth() + 2 * (m + b);
    int height = content->getHeight() + 2 * (m + b);
    if (options.hasTitleBar && !isUsingNativeTitleBar())
        height += getTitleBarHeight();
    if (ShownButtonCount(options) > 0)
        height += 32;
    const int x = area.getX() + (area.getWidth() - width) / 2;
    const int y = area.getY() + (area.getHeight() - height) / 2;
    show(content, x, y, std::move(resultCallback), ownerComponent);
}

DialogEx::~DialogEx()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    masterReference.clear();
    StopListeningTo(container->GetContent());
    clearContentComponent();
    container.reset();
    owner = nullptr;
    callback = nullptr;
    setLookAndFeel(nullptr);
}

void DialogEx::StopListeningTo(juce::Component* content)
{
    if (auto* bridge = dynamic_cast<DialogExContentBridge*>(content))
        bridge->removeActionListener(this);
}

int DialogEx::ShownButtonCount(const Options& o)
{
    return (o.showOkButton ? 1 : 0) + (o.showApplyButton ? 1 : 0) + (o.showCancelButton ? 1 : 0);
}

int DialogEx::MinimumWidth(const Options& o)
{
    const int e = ShownButtonCount(o);
    const int frame = 2 * (o.contentMargin + o.borderThickness);
    int width = 0;
    if (o.minWidth != 0)
        width = std::max(o.minWidth + frame, frame + 50 * e - 10);
    else
        width = e > 0 ? frame + 70 * e - 10 : frame;
    return std::max(width, 20);
}

int DialogEx::MaximumWidth(const Options& o)
{
    const int minimum = MinimumWidth(o);
    if (o.maxWidth != 0)
        return std::max(o.maxWidth, minimum);
    return (7 - ShownButtonCount(o)) * minimum;
}

int DialogEx::MinimumHeight(const Options& o)
{
    const int t = o.hasTitleBar ? titleBarHeight : 0;
    int height = t + 2 * o.borderThickness + o.contentMargin;
    if (ShownButtonCount(o) > 0)
        height += buttonHeight + o.contentMargin + 10;
    height += o.minHeight != 0 ? o.minHeight : 54;
    return height;
}

int DialogEx::MaximumHeight(const Options& o)
{
    const int minimum = MinimumHeight(o);
    if (o.maxHeight != 0)
        return std::max(o.maxHeight, minimum);
    return 5 * minimum;
}

juce::TextButton& DialogEx::getOkButton() noexcept
{
    return container->okButton;
}

juce::TextButton& DialogEx::getApplyButton() noexcept
{
    return container->applyButton;
}

juce::TextButton& DialogEx::getCancelButton() noexcept
{
    return container->cancelButton;
}

juce::Component& DialogEx::getButtonContainer() noexcept
{
    return *container;
}

void DialogEx::ConfigureButton(juce::TextButton& button, bool shown, const juce::String& text)
{
    if (shown)
    {
        if (text.isNotEmpty())
            button.setButtonText(text);
        button.setVisible(true);
        container->addAndMakeVisible(button);
        button.removeListener(this);
        button.addListener(this);
    }
    else
    {
        button.removeListener(this);
        container->removeChildComponent(&button);
    }
}

void DialogEx::show(juce::Component* content, int x, int y, ResultCallback resultCallback,
                    juce::Component* ownerComponent)
{
    jassert(content != nullptr);
    if (content == nullptr)
        return;

    setTitleBarHeight(options.hasTitleBar ? titleBarHeight : 0);

    // The dialog listens to its current content only: the content it replaces may live on
    // (or go with its owner) and must not call back into this window.
    if (container->GetContent() != content)
        StopListeningTo(container->GetContent());
    if (auto* bridge = dynamic_cast<DialogExContentBridge*>(content))
    {
        bridge->removeActionListener(this);
        bridge->addActionListener(this);
    }

    callback = std::move(resultCallback);
    owner = ownerComponent;

    container->margin = options.contentMargin;
    ConfigureButton(container->okButton, options.showOkButton, options.okButtonText);
    ConfigureButton(container->applyButton, options.showApplyButton, options.applyButtonText);
    ConfigureButton(container->cancelButton, options.showCancelButton, {});

    container->SetContent(content);
    container->ownsContent = options.ownsContent;

    const int m = options.contentMargin;
    int height = content->getHeight() + 2 * m;
    if (container->ShownButtonCount() > 0)
        height += buttonHeight + 10;
    container->setSize(content->getWidth() + 2 * m, height);
    setContentNonOwned(container.get(), true);

    setTopLeftPosition(x, y);

    // The maximum never cuts the content below the size it was given (without buttons the
    // computed maximum width can be smaller than the content).
    setResizeLimits(MinimumWidth(options), MinimumHeight(options),
                    std::max(MaximumWidth(options), getWidth()),
                    std::max(MaximumHeight(options), getHeight()));
    setDraggable(options.draggable);
    setResizable(options.resizable, true);

    // The window manager learns which window this one belongs to before the window is mapped.
    belongsToPart = options.belongsTo != nullptr ? options.belongsTo : ownerComponent;
    follower.Opened(belongsToPart.getComponent());
    toFront(options.grabKeyboardFocus);
    setVisible(true);
    pressesElsewhere.Start();
    keyboardTakenBack = false;

    if (options.grabKeyboardFocus)
        FocusContainer();
}

void DialogEx::FocusContainer()
{
    container->grabKeyboardFocus();
    if (!container->hasKeyboardFocus(true))
    {
        container->setWantsKeyboardFocus(true);
        container->grabKeyboardFocus();
    }
}

void DialogEx::closeWithResult(std::uint8_t result)
{
    juce::WeakReference<DialogEx> self(this);
    if (callback)
    {
        // A copy: the callback may delete the dialog, and with it the stored function.
        auto call = callback;
        call(result, owner.get(), self);
    }

    if (result == resultApply)
        return;
    if (self == nullptr)
        return;

    setVisible(false);
    if (options.deleteOnClose)
        delete this;
}

void DialogEx::buttonClicked(juce::Button* button)
{
    if (button == &container->okButton && options.showOkButton)
        closeWithResult(resultOk);
    else if (button == &container->applyButton && options.showApplyButton)
        closeWithResult(resultApply);
    else
        closeWithResult(resultCancel);
}

void DialogEx::actionListenerCallback(const juce::String& message)
{
    const bool enable = message == "1";
    container->okButton.setEnabled(enable);
    if (options.showApplyButton)
        container->applyButton.setEnabled(enable);
}

void DialogEx::closeButtonPressed()
{
    std::uint8_t answer = 2;
    if (auto* bridge = dynamic_cast<DialogExContentBridge*>(container->GetContent()))
        answer = bridge->closeButtonResult();
    if (answer == 0)
        return;
    closeWithResult(answer == 1 ? resultOk : resultCancel);
}

bool DialogEx::BelongingWindowOffScreen() const
{
    auto* peer = belongsToPart != nullptr ? belongsToPart->getPeer() : nullptr;
    if (peer == nullptr || peer == getPeer())
        return false;
    bool viewable = true;
    return Nelvo::ReadNativeWindowViewable((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle(),
                                           viewable)
           && !viewable;
}

int DialogEx::getDesktopWindowStyleFlags() const
{
    int flags = 0;
    if (isDropShadowEnabled())
        flags |= juce::ComponentPeer::windowHasDropShadow;
    if (isUsingNativeTitleBar())
        flags |= juce::ComponentPeer::windowHasTitleBar;
    return flags;
}

juce::BorderSize<int> DialogEx::getBorderThickness()
{
    if (isUsingNativeTitleBar() || isKioskMode())
        return {};
    // The dialog sizes itself with a corner resizer; a resizable border (JUCE's other kind) keeps
    // JUCE's 4 pixels.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::ResizableBorderComponent*>(child) != nullptr && !isFullScreen())
            return juce::BorderSize<int>(4);
    return juce::BorderSize<int>(options.borderThickness);
}

void DialogEx::focusOfChildComponentChanged(FocusChangeType cause)
{
    const bool pointerInside = getScreenBounds().contains(juce::Desktop::getMousePosition());
    if (!isVisible() || pointerInside || hasKeyboardFocus(true))
    {
        juce::DocumentWindow::focusOfChildComponentChanged(cause);
        return;
    }

    // The focus left the window while the pointer is outside it: mostly a click elsewhere. The
    // keyboard stays where that click put it (the host's window as much as another of ours); only
    // a dialog that closes on such a click does something. When the window the dialog belongs to has left
    // the screen (a host hid its plug-in window, and a window manager gave the keyboard to
    // another window) nobody clicked: the dialog leaves and comes back with that window.
    if (isActiveWindow() && options.onFocusLost == 0 && !BelongingWindowOffScreen())
    {
        const int count = juce::TopLevelWindow::getNumTopLevelWindows();
        if (count > 0 && juce::TopLevelWindow::getTopLevelWindow(count - 1) == this)
        {
            // A host that shows its window again gives it the keyboard once it is back, which may
            // be after the click in it that opened this window. Without a press elsewhere since
            // the window showed, a keyboard that went to the host's window that holds the editor
            // went there by the host's own doing: the window stays, and takes the keyboard back,
            // once (the user asked for this window and types into it). Unknown counts as a press.
            if (pressesElsewhere.SinceStart().value_or(true) || !KeyboardInTheHostsWindow())
            {
                closeWithResult(resultCancel);
                return;
            }
            if (!keyboardTakenBack)
            {
                keyboardTakenBack = true;
                TakeKeyboardBack();
            }
        }
    }
    juce::DocumentWindow::focusOfChildComponentChanged(cause);
}

void DialogEx::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    if (!isVisible())
        pressesElsewhere.Stop();
}

bool DialogEx::KeyboardInTheHostsWindow()
{
    auto* editor = FirstOwnerOf(this);
    auto* peer = editor != nullptr && editor != this ? editor->getPeer() : nullptr;
    unsigned long holder = 0;
    if (peer == nullptr || !Nelvo::ReadKeyboardHolder(holder) || holder == 0)
        return false;
    const auto host = Nelvo::HostTopLevelWindowOf((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
    return host != 0 && Nelvo::HostTopLevelWindowOf(holder) == host;
}

void DialogEx::TakeKeyboardBack()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    // Without a window manager nobody raises a window that asks to be activated.
    Nelvo::RaiseOwnWindow((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
    peer->toFront(true);
    if (!hasKeyboardFocus(true))
    {
        auto* last = peer->getLastFocusedSubcomponent();
        if (last != nullptr && last != this && last->getWantsKeyboardFocus())
            last->grabKeyboardFocus();
        else
            FocusContainer();
    }
}

juce::Component* DialogEx::OwnerOf(juce::Component* window)
{
    auto* dialog = dynamic_cast<DialogEx*>(window);
    auto* part = dialog != nullptr ? dialog->belongsToPart.getComponent() : nullptr;
    auto* owner = part != nullptr ? part->getTopLevelComponent() : nullptr;
    return owner != window ? owner : nullptr;
}

juce::Component* DialogEx::FirstOwnerOf(juce::Component* window)
{
    // A chain of our dialogs is short; the bound only guards against a loop.
    for (int depth = 0; depth < 32 && OwnerOf(window) != nullptr; ++depth)
        window = OwnerOf(window);
    return window;
}

bool DialogEx::IsOpenedFrom(juce::Component* window) const
{
    for (int depth = 0; depth < 32 && window != nullptr; ++depth)
    {
        window = OwnerOf(window);
        if (window == this)
            return true;
    }
    return false;
}

void DialogEx::globalFocusChanged(juce::Component* focused)
{
    if (options.onFocusLost != 1 || focused == nullptr || !isVisible() || getPeer() == nullptr)
        return;
    auto* other = focused->getTopLevelComponent();
    if (other == nullptr || other == this || !other->isOnDesktop())
        return;
    // Only from the editor's own top-level windows: the editor lies in the host's window, whose
    // keyboard is the host's; another editor's windows are not this one's business.
    auto* editor = FirstOwnerOf(this);
    if (editor == this || other == editor || FirstOwnerOf(other) != editor)
        return;
    // A window opened from this one is used in its turn; one that takes the keyboard back itself
    // would take it again.
    if (IsOpenedFrom(other))
        return;
    if (auto* dialog = dynamic_cast<DialogEx*>(other); dialog != nullptr && dialog->options.onFocusLost == 1)
        return;
    // Off the screen with the host's window: it comes back with that window, not now.
    if (BelongingWindowOffScreen())
        return;
    TakeKeyboardBack();
}

void DialogEx::broughtToFront()
{
    juce::DocumentWindow::broughtToFront();
    auto* peer = getPeer();
    bool unheld = false;
    if (options.onFocusLost == 1 && peer != nullptr && isShowing() && Nelvo::ReadKeyboardUnheld(unheld) && unheld)
        peer->grabFocus();
}
} // namespace Qyb_JuceEx
