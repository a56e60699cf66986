#include "IFilesDroppedBroadcasterComponent.h"

#include "ListenerList.h"

namespace Nelvo
{
bool IFilesDroppedBroadcasterComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& file : files)
        if (file.endsWithIgnoreCase(".fxb") || file.endsWithIgnoreCase(".fxp"))
            return true;
    refusedDrag.Refused(files);
    return false;
}

void IFilesDroppedBroadcasterComponent::filesDropped(const juce::StringArray& files, int x, int y)
{
    CallListenersLastToFirst(listeners, [&](IFilesDroppedListener& l) { l.filesDropped(this, files, x, y); });
}

void IFilesDroppedBroadcasterComponent::RefusedDragForgetter::Refused(const juce::StringArray& files)
{
    refusedFiles = files;
    triggerAsyncUpdate();
}

void IFilesDroppedBroadcasterComponent::RefusedDragForgetter::handleAsyncUpdate()
{
    // The paths go with it, so that a target that JUCE may tell of the exit hears of a file drag.
    juce::ComponentPeer::DragInfo left;
    left.files = std::exchange(refusedFiles, {});
    left.position = {-1, -1};
    if (left.files.isEmpty())
        return;
    if (auto* peer = component.getPeer())
        peer->handleDragExit(left);
}
} // namespace Nelvo
