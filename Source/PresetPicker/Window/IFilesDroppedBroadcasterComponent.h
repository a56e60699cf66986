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

private:
    // JUCE's window remembers the component under a drag and asks the targets again only when
    // another component comes under it; it forgets that component when a target takes a drop or
    // the drag leaves the window, not when a drop is refused. So a drop after a refused one, at the
    // same spot, would reach nobody. Once JUCE has finished with a refused drag, the window is
    // told that it left: the next position, or the next drag, is asked about again.
    class RefusedDragForgetter : public juce::AsyncUpdater
    {
    public:
        explicit RefusedDragForgetter(juce::Component& c) : component(c) {}
        ~RefusedDragForgetter() override { cancelPendingUpdate(); }
        void Refused(const juce::StringArray& files);
        void handleAsyncUpdate() override;

    private:
        juce::Component& component;
        juce::StringArray refusedFiles;
    };

    RefusedDragForgetter refusedDrag{*this};
};
} // namespace Nelvo
