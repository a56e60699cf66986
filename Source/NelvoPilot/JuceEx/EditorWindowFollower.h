// Keeps a window of the editor's (the picker, a dialog) with the window it belongs to: the host's
// window that holds the editor, or another of our windows (a dialog opened from a dialog). A host
// may hide its plug-in window instead of closing the editor: the window is then taken off the
// screen, and it comes back when that window shows again; the window's own state (shown or
// hidden) stays as it was, and so does its position. The window manager is told that the window
// belongs to that window (WM_TRANSIENT_FOR), so that it stays above that window only, not above
// other applications' windows or the host's own dialogs (without a window manager the window is
// raised whenever it lies below that window); and at every mapping that the window stays off the
// task bar.
// Every follower of the process is looked at in one walk on one timer (and at once when the X
// server tells that a followed window, or one that holds it, was unmapped: our windows leave the
// screen with the host's window, not up to a walk's interval later), so that windows that come
// back together come back in the order they were stacked when they left: each is mapped on top of
// the ones before it, bottom first, and after the window it belongs to. A window comes back where
// it last asked to be, never where a window manager held it for a moment. The walks read the X
// server on one connection that they hold while windows follow; a window that cannot be read (no
// connection, a request that failed) is not known to show or not, and its followers stay as they
// are.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EditorWindowFollower
{
public:
    // window: the window that follows.
    explicit EditorWindowFollower(juce::Component& window);
    ~EditorWindowFollower();

    // The window is about to show (called before each showing), belonging to the top-level
    // window that holds part (any component of the editor, or of another of our windows). Null,
    // or a part of the window itself, leaves the window on its own.
    void Opened(juce::Component* part);

    // How often the followed windows are looked at while a window follows one.
    static constexpr int intervalMs = 250;

private:
    class Walk;

    unsigned long FollowedWindow() const;

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> followedPart;
    // The top-level window that holds followedPart.
    unsigned long owner = 0;
    bool onScreen = true;
    // Where the window last asked to be when the walk took it off the screen, kept while it is
    // off the screen.
    juce::Point<int> hiddenAt;
    // Where it was stacked among the screen's windows when last seen there (-1: not known).
    int stackRank = -1;
    std::shared_ptr<Walk> walk;

    JUCE_DECLARE_NON_COPYABLE(EditorWindowFollower)
};
