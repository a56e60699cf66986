// An image button in a real window, under the real (test-extension) mouse: the green overlay
// while the pointer is over it, the pink one while a button is held on it, and which mouse
// buttons press and trigger it.
#include "CImageButtonEx.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

using nelvo::test::runMessagesFor;

namespace
{
struct Scene
{
    Scene()
    {
        button.setBounds(20, 20, 80, 30);
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::white);
        button.onClick = [this] { ++clicks; };
        window = std::make_unique<nelvo::test::TestWindow>(button, 60, 60, juce::Colours::black);
    }
    CImageButtonEx button{"b", {}};
    int clicks = 0;
    std::unique_ptr<nelvo::test::TestWindow> window;
};

// White under an overlay of the colour at alpha 0x33.
std::uint32_t WhiteUnder(juce::Colour overlay)
{
    return juce::Colours::white.overlaidWith(overlay.withAlpha(static_cast<juce::uint8>(0x33))).getARGB()
           & 0xffffff;
}

bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 2)
            return false;
    return true;
}

TEST(CImageButtonExOnScreen, OverlaysFollowThePointerAndTheButton)
{
    Scene scene;
    nelvo::test::MovePointerAway();
    ASSERT_TRUE(nelvo::test::ShowAndWait(*scene.window));
    EXPECT_EQ(0xffffffu, nelvo::test::ScreenPixel(scene.button, 5, 5));

    nelvo::test::MovePointerTo(scene.button, 40, 15);
    EXPECT_TRUE(Near(WhiteUnder(juce::Colours::lightgreen), nelvo::test::ScreenPixel(scene.button, 5, 5)))
        << std::hex << nelvo::test::ScreenPixel(scene.button, 5, 5);

    nelvo::test::fakeMouseButton(1, true);
    runMessagesFor(80);
    EXPECT_TRUE(Near(WhiteUnder(juce::Colours::lightpink), nelvo::test::ScreenPixel(scene.button, 5, 5)))
        << std::hex << nelvo::test::ScreenPixel(scene.button, 5, 5);
    nelvo::test::fakeMouseButton(1, false);
    runMessagesFor(80);
    EXPECT_EQ(1, scene.clicks);

    scene.button.setEnabled(false); // disabled without text: the white overlay, no pointer overlay
    runMessagesFor(80);
    EXPECT_EQ(0xffffffu, nelvo::test::ScreenPixel(scene.button, 5, 5));
    nelvo::test::MovePointerAway();
}

TEST(CImageButtonExOnScreen, WhichMouseButtonsPressAndTrigger)
{
    struct Case
    {
        const char* name;
        bool leftButtonOnly;
        int mouseButton;
        int clicks;
        bool downWhileHeld;
    };
    const Case cases[] = {
        {"left click", true, 1, 1, true},
        {"right click with left only", true, 3, 0, false},
        {"middle click with left only", true, 2, 0, false},
        {"right click without the flag", false, 3, 1, true},
    };
    for (const auto& c : cases)
    {
        Scene scene;
        scene.button.leftButtonOnly = c.leftButtonOnly;
        ASSERT_TRUE(nelvo::test::ShowAndWait(*scene.window));
        nelvo::test::MovePointerTo(scene.button, 40, 15);
        nelvo::test::fakeMouseButton(c.mouseButton, true);
        runMessagesFor(60);
        EXPECT_EQ(c.downWhileHeld, scene.button.isDown()) << c.name;
        nelvo::test::fakeMouseButton(c.mouseButton, false);
        runMessagesFor(60);
        EXPECT_EQ(c.clicks, scene.clicks) << c.name;
        EXPECT_FALSE(scene.button.isDown()) << c.name;
    }
    nelvo::test::MovePointerAway();
}
} // namespace
