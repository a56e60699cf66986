#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class IFilesDroppedBroadcasterComponent;

// Told of files dropped from outside onto a broadcaster component.
class IFilesDroppedListener
{
public:
    virtual void filesDropped(IFilesDroppedBroadcasterComponent* source, const juce::StringArray& files, int x,
                              int y) = 0;
    virtual ~IFilesDroppedListener() = default;
};
} // namespace Nelvo
