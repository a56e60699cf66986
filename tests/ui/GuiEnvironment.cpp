/*
 * Sets up JUCE's GUI once for the whole test program and holds the helpers that the interface
 * tests share. A gtest global environment prepares the X display and then creates JUCE's GUI
 * initialiser before the first test, and destroys it after the last one. The screen helpers turn a
 * component's local point into a global one before they hand it to the screen probe. The waiting
 * helpers pump the message loop until their condition holds, so they only work on the thread that
 * set JUCE up.
 */
#include "GuiEnvironment.h"

#include "MessagePump.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

#include <memory>

namespace nelvo::test
{
namespace
{
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The X preparation runs before the initialiser is created, so JUCE's start-up finds the
        // display already prepared.
        prepareX11ForJuce();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    // Destroying the initialiser shuts JUCE's GUI down after the last test.
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Runs during static initialisation; gtest takes ownership of the environment and calls SetUp
// before the first test. The pointer is kept only to give the call a place to run.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace

std::uint32_t Argb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

juce::Image Snapshot(juce::Component& component)
{
    // The last argument clears the image to transparent, so any pixel the component leaves
    // unpainted reads as alpha 0.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    // true ignores the component's alpha level, so a faded component still paints at full opacity.
    component.paintEntireComponent(g, true);
    return image;
}

TestWindow::TestWindow(juce::Component& content, int x, int y, juce::Colour colour) : background(colour)
{
    setOpaque(true);
    addAndMakeVisible(content);
    // The window gets the same margin on the far side as on the near side: content at 20, 20 of
    // size 80 by 30 gives a window of 120 by 70.
    setBounds(x, y, content.getRight() + content.getX(), content.getBottom() + content.getY());
    addToDesktop(0);
}

TestWindow::~TestWindow()
{
    // The content belongs to the caller and may outlive this window, so it is detached first.
    removeAllChildren();
}

void TestWindow::paint(juce::Graphics& g)
{
    g.fillAll(background);
}

bool ShowAndWait(juce::Component& window)
{
    window.setVisible(true);
    // false brings the window to the front without taking keyboard focus.
    window.toFront(false);
    // Waits on the probe's view of the server, not on JUCE's visibility flag, which setVisible has
    // already set.
    return runMessagesUntil([&] { return isOnScreen(window); });
}

std::uint32_t ScreenPixel(juce::Component& component, int localX, int localY)
{
    const auto p = component.localPointToGlobal(juce::Point<int>(localX, localY));
    std::uint32_t rgb = 0;
    // A failed read gives 0xFF000000, which no 0xRRGGBB value can equal because those have a zero
    // top byte.
    return readScreenPixel(p.x, p.y, rgb) ? rgb : 0xFF000000u;
}

std::uint32_t AwaitScreenPixel(juce::Component& component, int localX, int localY, std::uint32_t expected)
{
    return AwaitScreenPixel(component, localX, localY,
                            [expected](std::uint32_t rgb) { return rgb == expected; });
}

std::uint32_t AwaitScreenPixel(juce::Component& component, int localX, int localY,
                               const std::function<bool(std::uint32_t)>& accept)
{
    return readWhen([&] { return ScreenPixel(component, localX, localY); }, accept);
}

bool MovePointerTo(juce::Component& component, int localX, int localY)
{
    const auto p = component.localPointToGlobal(juce::Point<int>(localX, localY));
    fakeMouseMove(p.x, p.y);
    // true also counts the component's children, so a pointer over a child counts as being over
    // the component.
    return runMessagesUntil([&] { return component.isMouseOver(true); });
}

bool MovePointerAway()
{
    fakeMouseMove(1279, 1023);
    return runMessagesUntil(
        [] { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == nullptr; });
}
} // namespace nelvo::test
