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
    Nelvo::SetTransientFor(NativeWindow(*own), Nelvo::HostTopLevelWindowOf(followed));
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
        return;
    onScreen = viewable;
    // The window manager forgot the state of the window while it was withdrawn.
    if (viewable)
        Nelvo::SetSkipTaskbar(NativeWindow(*own));
    own->setVisible(viewable);
}
