// Keeps a window of the editor's (the picker) with the editor. A host may hide its plug-in window
// instead of closing the editor: the window is then taken off the screen, and it comes back when
// the editor's window shows again; the window's own state (shown or hidden) stays as it was. And
// the window manager is told that the window belongs to the host's window that holds the editor,
// so that it stays above that window, not above other applications' windows or the host's own
// dialogs. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EditorWindowFollower : private juce::Timer
{
public:
    // window: the window that follows; editorPart: any component of the editor (null: nothing
    // to follow).
    EditorWindowFollower(juce::Component& window, juce::Component* editorPart);
    ~EditorWindowFollower() override;

    // The window is about to show.
    void Opened();

    // How often the editor's window is looked at while the window shows.
    static constexpr int intervalMs = 250;

private:
    void timerCallback() override;
    unsigned long EditorWindow() const;

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> editorPart;
    bool onScreen = true;
};
