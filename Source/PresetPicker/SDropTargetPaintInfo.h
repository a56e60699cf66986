#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What painting the cell under an accepted drag needs: the cell's size and number, the mouse in
// table coordinates at paint time (to tell the upper from the lower half of the cell) and a copy
// of the drag's details.
struct SDropTargetPaintInfo
{
    int width = 0;
    int height = 0;
    int cell = -1;
    juce::Point<int> mousePosition;
    juce::DragAndDropTarget::SourceDetails details{juce::var(), nullptr, {}};
};
