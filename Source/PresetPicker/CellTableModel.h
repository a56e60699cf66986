#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a CellTable shows and whom it tells: the model owns the data behind the cells, paints each
// cell and hears of clicks, keys, selection changes and scrolling. Every operation but the count
// and the painting has a default that does nothing.
class CellTableModel
{
public:
    // What changed a selection: the user's click or key on the table, or the program (a refill, a
    // selection set from the state). Only the user's own changes may act on what is selected.
    enum class SelectionCause
    {
        User,
        Program
    };

    virtual ~CellTableModel() = default;

    virtual int getNumCells() = 0;
    virtual void paintCell(int cell, juce::Graphics& g, int width, int height, bool selected) = 0;

    // The component to show over a cell. existing is handed over: return it to keep it, or
    // delete it and return another one or none.
    virtual juce::Component* refreshComponentForCell(int cell, bool selected, juce::Component* existing)
    {
        delete existing;
        return nullptr;
    }

    virtual void cellClicked(int cell, const juce::MouseEvent& event) {}
    virtual void cellDoubleClicked(int cell, const juce::MouseEvent& event) {}
    virtual void backgroundClicked(const juce::MouseEvent& event) {}
    // lastCellSelected is -1 when nothing is selected.
    virtual void selectedCellsChanged(int lastCellSelected, SelectionCause cause) {}
    virtual void deleteKeyPressed(int lastCellSelected) {}
    virtual void returnKeyPressed(int lastCellSelected) {}
    virtual void listWasScrolled() {}
    // A void description (or an empty string) starts no drag.
    virtual juce::var getDragSourceDescription(const juce::SparseSet<int>& cells) { return {}; }
    virtual juce::String getTooltipForCell(int cell) { return {}; }
    virtual juce::MouseCursor getMouseCursorForCell(int cell) { return juce::MouseCursor::NormalCursor; }
};
