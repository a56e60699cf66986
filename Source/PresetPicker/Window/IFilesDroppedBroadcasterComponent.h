#pragma once

#include "IFilesDroppedListener.h"

namespace Nelvo
{
// A component that accepts drags of bank and preset files (".fxb", ".fxp", any case) from
// outside and hands every dropped path to its listeners, the last registered first.
class IFilesDroppedBroadcasterComponent : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    using juce::Component::Component;

    // True when at least one path ends with ".fxb" or ".fxp", ignoring case.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void fileDragEnter(const juce::StringArray&, int, int) override {}
    void fileDragMove(const juce::StringArray&, int, int) override {}
    void fileDragExit(const juce::StringArray&) override {}

    juce::Array<IFilesDroppedListener*> listeners;
};
} // namespace Nelvo
