#pragma once

#include "SDropTargetPaintInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CellTableExBase;

// Decides for a typed cell table whether a drag may drop on one of its cells, takes the drop and
// may paint the cell under the drag.
class ICellTableExDragAndDropTargetListener
{
public:
    virtual void cellTableExIsInterestedInDragSource(CellTableExBase* table, int cell,
                                                     const juce::DragAndDropTarget::SourceDetails& details,
                                                     bool& isInterested) = 0;
    virtual void cellTableExItemDropped(CellTableExBase* table, int cell,
                                        const juce::DragAndDropTarget::SourceDetails& details) = 0;
    virtual void cellTableExItemDragEnter(CellTableExBase* table,
                                          const juce::DragAndDropTarget::SourceDetails& details) = 0;
    virtual void cellTableExItemDragExit(CellTableExBase* table,
                                         const juce::DragAndDropTarget::SourceDetails& details) = 0;
    virtual void cellTableExPaintDropTarget(CellTableExBase* table, juce::Graphics& g,
                                            const SDropTargetPaintInfo& info, bool& painted) = 0;
    virtual ~ICellTableExDragAndDropTargetListener() = default;
};
