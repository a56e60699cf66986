#include "EditorWindowFollower.h"

#include "NativeWindowRelations.h"

EditorWindowFollower::EditorWindowFollower(juce::Component& w) : window(w) {}

EditorWindowFollower::~EditorWindowFollower()
{
    stopTimer();
}

namespace
{
unsigned long NativeWindow(juce::ComponentPeer& peer)
{
    return (unsigned long)(juce::pointer_sized_uint)peer.getNativeHandle();
}
} // namespace

unsigned long EditorWindowFollower::FollowedWindow() const
{
    auto* peer = followedPart != nullptr ? followedPart->getPeer() : nullptr;
    return peer != nullptr ? NativeWindow(*peer) : 0;
}

void EditorWindowFollower::Opened(juce::Component* part)
{
    onScreen = true;
    auto* own = window.getPeer();
    followedPart = part != nullptr && part->getPeer() != own ? part : nullptr;
    if (own != nullptr)
        Nelvo::SetSkipTaskbar(NativeWindow(*own));
    const auto followed = FollowedWindow();
    if (followed == 0 || own == nullptr)
    {
        stopTimer();
        return;
    }
    owner = Nelvo::HostTopLevelWindowOf(followed);
    Nelvo::SetTransientFor(NativeWindow(*own), owner);
    startTimer(intervalMs);
}

void EditorWindowFollower::timerCallback()
{
    auto* own = window.getPeer();
    const auto followed = FollowedWindow();
    if (!window.isVisible() || own == nullptr || followed == 0)
    {
        stopTimer();
        return;
    }
    // A followed window that cannot be read any more is not on the screen either.
    bool viewable = false;
    Nelvo::ReadNativeWindowViewable(followed, viewable);
    if (viewable == onScreen)
    {
        bool ownViewable = false;
        if (onScreen)
            // JUCE stacks a modal window behind the window it blocks whenever it brings that one
            // to the front, and a host may raise its own window over ours.
            Nelvo::KeepUnmanagedWindowAbove(NativeWindow(*own), owner);
        // JUCE also maps a modal window again on the way (while the window it belongs to is off
        // the screen): off the screen again.
        else if (Nelvo::ReadNativeWindowViewable(NativeWindow(*own), ownViewable) && ownViewable)
            own->setVisible(false);
        return;
    }
    onScreen = viewable;
    if (!viewable)
        hiddenAt = window.getScreenPosition();
    else
    {
        // Where it was: JUCE may have moved it while it was off the screen (placed anew by a
        // window manager after JUCE mapped it on the way), and a window manager places it by the
        // position JUCE gives it.
        if (window.getScreenPosition() != hiddenAt)
            window.setTopLeftPosition(hiddenAt);
        // The window manager forgot the state of the window while it was withdrawn.
        Nelvo::SetSkipTaskbar(NativeWindow(*own));
        // Above the window it belongs to, which came back before it.
        Nelvo::KeepUnmanagedWindowAbove(NativeWindow(*own), owner);
    }
    own->setVisible(viewable);
}
