#include "IFilesDroppedBroadcasterComponent.h"

#include "ListenerList.h"

namespace Nelvo
{
bool IFilesDroppedBroadcasterComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& file : files)
        if (file.endsWithIgnoreCase(".fxb") || file.endsWithIgnoreCase(".fxp"))
            return true;
    return false;
}

void IFilesDroppedBroadcasterComponent::filesDropped(const juce::StringArray& files, int x, int y)
{
    CallListenersLastToFirst(listeners, [&](IFilesDroppedListener& l) { l.filesDropped(this, files, x, y); });
}
} // namespace Nelvo
