#pragma once

#include "CellTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

// A mouse event on a component at a point in its coordinates; dragged tells whether the mouse
// moved since the press.
juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<int> position,
                                juce::ModifierKeys mods, bool dragged = false);

// A model of n cells that writes what it hears into a log ("sel 3", "click 3", "click 3 right",
// "double 3", "background", "delete 3", "return 3") and answers drags with a set description.
class FakeCellModel : public CellTableModel
{
public:
    int getNumCells() override { return numCells; }
    void paintCell(int, juce::Graphics&, int, int, bool) override {}
    void cellClicked(int cell, const juce::MouseEvent& event) override
    {
        log.push_back("click " + std::to_string(cell) + (event.mods.isRightButtonDown() ? " right" : ""));
    }
    void cellDoubleClicked(int cell, const juce::MouseEvent&) override
    {
        log.push_back("double " + std::to_string(cell));
    }
    void backgroundClicked(const juce::MouseEvent&) override { log.push_back("background"); }
    void selectedCellsChanged(int last, SelectionCause cause) override
    {
        log.push_back("sel " + std::to_string(last));
        causes.push_back(cause);
        if (onSelection)
            onSelection();
    }
    void deleteKeyPressed(int last) override { log.push_back("delete " + std::to_string(last)); }
    void returnKeyPressed(int last) override { log.push_back("return " + std::to_string(last)); }
    juce::var getDragSourceDescription(const juce::SparseSet<int>&) override { return dragDescription; }

    int numCells = 0;
    juce::var dragDescription{"cells"};
    std::vector<std::string> log;
    // The cause of each selection change, and what to do on each.
    std::vector<SelectionCause> causes;
    std::function<void()> onSelection;
};

// The cells of a selection as a flat list.
std::vector<int> CellsOf(const juce::SparseSet<int>& set);
