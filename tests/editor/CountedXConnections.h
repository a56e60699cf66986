// The X connections that the program opens through Xlib's XOpenDisplay, counted, and refused on
// demand as an X server whose table of clients is full refuses them. JUCE finds Xlib's functions
// itself and opens its one connection past this count.
#pragma once

namespace nelvo::test
{
long XConnectionsOpened();
// While set, every XOpenDisplay of the program answers null (the test's own helpers that open a
// connection then fail too: read the screen on a connection opened before).
void RefuseXConnections(bool refuse);
} // namespace nelvo::test
