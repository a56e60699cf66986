#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the control bar and the wrapped editor go. The bar's style bounds (px, py, pw, ph) say
// where the bar lies relative to a wrapped editor of w x h: above (py < 0, or no bar: ph = 0),
// below (py > 0, or py = 0 and px = 0), left (py = 0, px < 0) or right (py = 0, px > 0).
struct SEditorPlacement
{
    int editorWidth = 0;
    int editorHeight = 0;
    juce::Point<int> wrappedPosition;
    juce::Rectangle<int> barBounds;

    // bar: the bar's present bounds (above and left it keeps its position; left and right its
    // width).
    static SEditorPlacement Compute(juce::Rectangle<int> pilotStyle, juce::Rectangle<int> bar, int w, int h);
};
