// JUCE's GUI for the interface tests: the test's main thread is the message thread, and the X
// display (Xvfb) gets the error handler and window-manager atoms that a real host provides.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace nelvo::test
{
// The pixel of an image at x, y as 0xAARRGGBB (non-premultiplied).
std::uint32_t Argb(const juce::Image& image, int x, int y);

// Paints the component (which need not be on screen) into an image of its size.
juce::Image Snapshot(juce::Component& component);

// A plain top-level window at x, y holding one component (the test's own "host" window).
class TestWindow : public juce::Component
{
public:
    TestWindow(juce::Component& content, int x, int y, juce::Colour background = juce::Colours::white);
    ~TestWindow() override;

    void paint(juce::Graphics& g) override;

private:
    juce::Colour background;
};

// Shows a window and waits until the X server shows it (mapped, so that input reaches it); true
// when it does. Its first paint may still be on its way: screen reads wait for what they expect.
bool ShowAndWait(juce::Component& window);

// The screen pixel at the component's local position, 0xRRGGBB (0xFF000000 when unreadable).
std::uint32_t ScreenPixel(juce::Component& component, int localX, int localY);

// The screen pixel at the component's local position once it is the expected one (or accept takes
// it): the window paints on the message loop, so a pixel may not be there yet. After the deadline,
// the last pixel read, for the test to show.
std::uint32_t AwaitScreenPixel(juce::Component& component, int localX, int localY, std::uint32_t expected);
std::uint32_t AwaitScreenPixel(juce::Component& component, int localX, int localY,
                               const std::function<bool(std::uint32_t)>& accept);

// Moves the pointer to the component's local position and waits until JUCE has the component
// (or a child of it) under the mouse; true when it does.
bool MovePointerTo(juce::Component& component, int localX, int localY);
// Moves the pointer far away and waits until JUCE has no component under the mouse.
bool MovePointerAway();
} // namespace nelvo::test
