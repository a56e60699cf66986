/*
 * Turns the bar's style rectangle and the wrapped editor's size into the editor's size, the
 * wrapped editor's offset and the bar's bounds. A negative coordinate moves the wrapped editor
 * right or down by that amount.
 */
#include "SEditorPlacement.h"

#include <cstdlib>

SEditorPlacement SEditorPlacement::Compute(juce::Rectangle<int> pilotStyle, juce::Rectangle<int> bar, int w,
                                           int h)
{
    const int px = pilotStyle.getX(), py = pilotStyle.getY();
    const int pw = pilotStyle.getWidth(), ph = pilotStyle.getHeight();

    SEditorPlacement p;
    // Example: py = -30 puts the wrapped editor at y 30.
    p.wrappedPosition = {px < 0 ? -px : 0, py < 0 ? -py : 0};
    if (py < 0 || ph == 0)
    {
        p.editorWidth = w;
        // Example: py = -30, h = 400 gives a height of 430; with ph = 0 and py = 0 the height
        // stays h.
        p.editorHeight = h + std::abs(py);
        p.barBounds = {bar.getX(), bar.getY(), w, ph};
    }
    else if (py > 0)
    {
        p.editorWidth = w;
        // Example: py = 5, ph = 30, h = 400 gives 434, and the bar starts at y 400.
        p.editorHeight = h + (py - 1) + ph;
        p.barBounds = {0, h, w, ph};
    }
    else if (px == 0)
    {
        p.editorWidth = w;
        p.editorHeight = h + ph;
        p.barBounds = {0, h, w, ph};
    }
    else if (px < 0)
    {
        p.editorWidth = w + std::abs(px);
        p.editorHeight = h;
        p.barBounds = {bar.getX(), bar.getY(), bar.getWidth(), h};
    }
    else
    {
        // Example: px = 5, pw = 100, w = 600 gives 704, and the bar starts at x 600 with its
        // present width.
        p.editorWidth = w + (px - 1) + pw;
        p.editorHeight = h;
        p.barBounds = {w, 0, bar.getWidth(), h};
    }
    return p;
}
