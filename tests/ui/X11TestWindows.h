// Plain X11 windows for the capture tests, made on a connection of their own (no Xlib types
// here: the tests include JUCE and GoogleTest, whose names clash with Xlib's macros).
#pragma once

#include <cstdint>

namespace nelvo::test
{
// A window filled by the X server with one colour (0xRRGGBB). parent 0: a top-level window.
// Destroyed with the object.
class X11TestWindow
{
public:
    X11TestWindow(unsigned long parent, int x, int y, int width, int height, std::uint32_t rgb);
    ~X11TestWindow();

    unsigned long Id() const { return window; }
    void Map(bool mapped);
    void Destroy();

private:
    unsigned long window = 0;
};
} // namespace nelvo::test
