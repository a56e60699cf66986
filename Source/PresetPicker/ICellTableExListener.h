#pragma once

#include "CellTableModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class CellTableExBase;

// Told by a typed cell table of what the user does on it. A row that may be missing comes as an
// optional value; a click on no row as -1.
class ICellTableExListener
{
public:
    // cause tells the user's own change (a click, a key) from the program's (a refill, a selection
    // set from the state).
    virtual void cellTableExSelectionChanged(CellTableExBase* table, std::optional<int> lastCellSelected,
                                             CellTableModel::SelectionCause cause) = 0;
    virtual void cellTableExPopup(CellTableExBase* table, int cell, const juce::MouseEvent& event) = 0;
    virtual void cellTableExCellClicked(CellTableExBase* table, int cell, const juce::MouseEvent& event) = 0;
    virtual void cellTableExCellDoubleClicked(CellTableExBase* table, int cell,
                                              const juce::MouseEvent& event) = 0;
    virtual void cellTableExDeleteKeyPressed(CellTableExBase* table, std::optional<int> cell) = 0;
    virtual void cellTableExReturnKeyPressed(CellTableExBase* table, std::optional<int> cell) = 0;
    virtual ~ICellTableExListener() = default;
};
