#include "EditorWindowFollower.h"

#include "NativeWindowRelations.h"

EditorWindowFollower::EditorWindowFollower(juce::Component& w) : window(w) {}

EditorWindowFollower::~EditorWindowFollower()
{
    stopTimer();
}

unsigned long EditorWindowFollower::FollowedWindow() const
{
    auto* peer = followedPart != nullptr ? followedPart->getPeer() : nullptr;
    return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
}

void EditorWindowFollower::Opened(juce::Component* part)
{
    onScreen = true;
    auto* own = window.getPeer();
    followedPart = part != nullptr && part->getPeer() != own ? part : nullptr;
    const auto followed = FollowedWindow();
    if (followed == 0 || own == nullptr)
    {
        stopTimer();
        return;
    }
    Nelvo::SetTransientFor((unsigned long)(juce::pointer_sized_uint)own->getNativeHandle(),
                           Nelvo::HostTopLevelWindowOf(followed));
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
    own->setVisible(viewable);
}
