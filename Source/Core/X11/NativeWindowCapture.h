// Reads the pixels of a native X11 window (a plug-in's own editor window) straight from the X
// server. JUCE's own native-window snapshot reads a null image when the window is unmapped or
// partly off the screen and brings the host down; this one checks every step instead. Plain
// types only, so that callers need not see Xlib's macros.
#pragma once

#include <cstdint>
#include <vector>

namespace Nelvo
{
// A captured window: width x height pixels, row by row, as 0xAARRGGBB with alpha 0xFF.
struct SCapturedPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Captures the first (bottom-most) child window of parent, on a connection of our own to the
// display ($DISPLAY; PrivateXDisplay), so it touches nothing of JUCE's connection.
// hasChild tells whether parent had a child window at all. False, with pixels empty, when there
// is no display, no child, or the child cannot be read: not viewable (unmapped, or an unmapped
// ancestor), not wholly on the screen, of another visual than true colour, or when the server
// refuses the read. Of a child that its ancestors cut, the part they show is read.
bool CaptureFirstChildWindow(unsigned long parent, SCapturedPixels& pixels, bool& hasChild);

// Captures window itself, with the same checks.
bool CaptureNativeWindow(unsigned long window, SCapturedPixels& pixels);
} // namespace Nelvo
