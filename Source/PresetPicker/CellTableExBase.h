#pragma once

#include "NelvoLookAndFeel.h"
#include "SDropTargetPaintInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <optional>
#include <set>

// The hooks of a typed cell table (CellTableEx<T>) that its subclasses override. A hook that
// answers true has handled the event, which then goes no further; the defaults handle nothing.
// The colour lookups go through this component, so a subclass or a parent may set the ids.
class CellTableExBase : public juce::Component
{
public:
    using juce::Component::Component;

    virtual juce::Colour getCellBackgroundColour(int cell)
    {
        return findColour(juce::ListBox::backgroundColourId);
    }
    virtual juce::Colour getSelectedCellBackgroundColour(int cell)
    {
        return findColour(Nelvo::NelvoLookAndFeel::selectedCellBackgroundColourId);
    }
    virtual juce::Colour getCurrentCellBackgroundColour(int cell)
    {
        return findColour(Nelvo::NelvoLookAndFeel::currentCellBackgroundColourId);
    }
    // Paints the content over the cell's background; false leaves it to the record's text.
    virtual bool paintCellContent(juce::Graphics& g, int cell, int width, int height, bool selected)
    {
        return false;
    }
    virtual bool handlePaintDropTarget(juce::Graphics& g, const SDropTargetPaintInfo& info) { return false; }
    virtual bool handleCellClicked(int cell, const juce::MouseEvent& event) { return false; }
    virtual bool handleCellDoubleClicked(int cell, const juce::MouseEvent& event) { return false; }
    virtual bool handleDeleteKeyPressed(std::optional<int> cell) { return false; }
    virtual bool handleReturnKeyPressed(std::optional<int> cell) { return false; }
    // What a drag of these rows carries; a void var starts no drag.
    virtual juce::var getDragSourceDescriptionForCells(const std::set<std::size_t>& cells) { return {}; }
    virtual bool handleIsInterestedInDragSource(int cell,
                                                const juce::DragAndDropTarget::SourceDetails& details,
                                                bool& handled)
    {
        handled = false;
        return false;
    }
    virtual bool handleItemDropped(int cell, const juce::DragAndDropTarget::SourceDetails& details)
    {
        return false;
    }
    virtual bool handleItemDragEnter(const juce::DragAndDropTarget::SourceDetails& details) { return false; }
    virtual bool handleItemDragExit(const juce::DragAndDropTarget::SourceDetails& details) { return false; }
};
