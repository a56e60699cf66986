// Keeps a window of the editor's (the picker, a dialog) with the window it belongs to: the host's
// window that holds the editor, or another of our windows (a dialog opened from a dialog). A host
// may hide its plug-in window instead of closing the editor: the window is then taken off the
// screen, and it comes back when that window shows again; the window's own state (shown or
// hidden) stays as it was, and so does its place above the window it belongs to (without a window
// manager, which would keep it there, it is raised as it comes back). And the window manager is told that the window belongs to that window
// (WM_TRANSIENT_FOR), so that it stays above that window only, not above other applications'
// windows or the host's own dialogs; and at every mapping that the window stays off the task bar.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EditorWindowFollower : private juce::Timer, private juce::ComponentListener
{
public:
    // window: the window that follows.
    explicit EditorWindowFollower(juce::Component& window);
    ~EditorWindowFollower() override;

    // The window is about to show (called before each showing), belonging to the top-level
    // window that holds part (any component of the editor, or of another of our windows). Null,
    // or a part of the window itself, leaves the window on its own.
    void Opened(juce::Component* part);

    // How often the followed window is looked at while the window shows.
    static constexpr int intervalMs = 250;

private:
    void timerCallback() override;
    unsigned long FollowedWindow() const;
    // JUCE brings a window that is blocked by a modal window (ours) to the front by stacking the
    // modal one behind it: once it has, ours goes above again.
    void componentBroughtToFront(juce::Component& followedWindow) override;
    void Raise();
    void StopListening();

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> followedPart;
    // The top-level window of followedPart while this listens to it.
    juce::Component::SafePointer<juce::Component> listenedTo;
    bool onScreen = true;
};
