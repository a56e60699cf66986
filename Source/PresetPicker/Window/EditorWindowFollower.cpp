/*
 * Opened ties the following window to the host's top-level window that holds the editor, then
 * polls every intervalMs. Each tick shows or hides the window's peer only when the editor window's
 * viewable state changes. Polling stops once the window is hidden or either side lacks a native
 * window; the next Opened restarts it.
 */
#include "EditorWindowFollower.h"

#include "NativeWindowRelations.h"

EditorWindowFollower::EditorWindowFollower(juce::Component& w, juce::Component* part) : window(w), editorPart(part) {}

EditorWindowFollower::~EditorWindowFollower()
{
    stopTimer();
}

unsigned long EditorWindowFollower::EditorWindow() const
{
    auto* peer = editorPart != nullptr ? editorPart->getPeer() : nullptr;
    // Zero means there is no editor window: the part was deleted, so the SafePointer is null, or
    // the part has no peer.
    return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
}

void EditorWindowFollower::Opened()
{
    onScreen = true;
    const auto editor = EditorWindow();
    auto* own = window.getPeer();
    if (editor == 0 || own == nullptr)
        return;
    Nelvo::SetTransientFor((unsigned long)(juce::pointer_sized_uint)own->getNativeHandle(),
                           Nelvo::HostTopLevelWindowOf(editor));
    startTimer(intervalMs);
}

void EditorWindowFollower::timerCallback()
{
    auto* own = window.getPeer();
    const auto editor = EditorWindow();
    // Stopping here means a hidden picker costs no polling until it is opened again.
    if (!window.isVisible() || own == nullptr || editor == 0)
    {
        stopTimer();
        return;
    }
    // An editor window that cannot be read any more is not on the screen either.
    bool viewable = false;
    Nelvo::ReadNativeWindowViewable(editor, viewable);
    if (viewable == onScreen)
        return;
    onScreen = viewable;
    own->setVisible(viewable);
}
