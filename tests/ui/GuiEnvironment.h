// JUCE's GUI for the interface tests: the test's main thread is the message thread, and the X
// display (Xvfb) gets the error handler and window-manager atoms that a real host provides.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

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

// Shows a window and waits until it is mapped and painted; true when it is.
bool ShowAndWait(juce::Component& window);

// The screen pixel at the component's local position, 0xRRGGBB (0xFF000000 when unreadable).
std::uint32_t ScreenPixel(juce::Component& component, int localX, int localY);

// Moves the pointer to the component's local position (or far away) and lets JUCE see it.
void MovePointerTo(juce::Component& component, int localX, int localY);
void MovePointerAway();
} // namespace nelvo::test
