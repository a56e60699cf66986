#include "EditorWindowFollower.h"

#include "NativeWindowRelations.h"

EditorWindowFollower::EditorWindowFollower(juce::Component& w) : window(w) {}

EditorWindowFollower::~EditorWindowFollower()
{
    stopTimer();
    StopListening();
}

void EditorWindowFollower::StopListening()
{
    if (auto* listened = listenedTo.getComponent())
        listened->removeComponentListener(this);
    listenedTo = nullptr;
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
    StopListening();
    if (followedPart != nullptr)
    {
        listenedTo = followedPart->getTopLevelComponent();
        listenedTo->addComponentListener(this);
    }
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
    {
        // JUCE maps a modal window again whenever it brings another window of ours to the front
        // (it stacks the modal one behind that one and shows it on the way): off the screen
        // again, while the window it belongs to is.
        bool ownViewable = false;
        if (!onScreen && Nelvo::ReadNativeWindowViewable(NativeWindow(*own), ownViewable) && ownViewable)
            own->setVisible(false);
        return;
    }
    onScreen = viewable;
    // The window manager forgot the state of the window while it was withdrawn.
    if (viewable)
    {
        Nelvo::SetSkipTaskbar(NativeWindow(*own));
        // It comes back above the window it belongs to, which came back before it.
        Nelvo::RaiseUnmanagedWindow(NativeWindow(*own));
    }
    own->setVisible(viewable);
}

void EditorWindowFollower::componentBroughtToFront(juce::Component&)
{
    // JUCE restacks after telling its listeners.
    juce::MessageManager::callAsync([self = juce::Component::SafePointer<juce::Component>(&window), this]
                                    {
                                        if (self != nullptr)
                                            Raise();
                                    });
}

void EditorWindowFollower::Raise()
{
    auto* own = window.getPeer();
    if (own != nullptr && onScreen && window.isVisible())
        Nelvo::RaiseUnmanagedWindow(NativeWindow(*own));
}
