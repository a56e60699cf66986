// An image button in a real window, under the real (test-extension) mouse: the green overlay
// while the pointer is over it, the pink one while a button is held on it, and which mouse
// buttons press and trigger it.
#include "CImageButtonEx.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

using nelvo::test::runMessagesUntil;

namespace image_button_window_test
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
    using nelvo::test::AwaitScreenPixel;
    Scene scene;
    ASSERT_TRUE(nelvo::test::MovePointerAway());
    ASSERT_TRUE(nelvo::test::ShowAndWait(*scene.window));
    EXPECT_EQ(0xffffffu, AwaitScreenPixel(scene.button, 5, 5, 0xffffffu));

    const auto near = [](std::uint32_t expected)
    { return [expected](std::uint32_t rgb) { return Near(expected, rgb); }; };
    ASSERT_TRUE(nelvo::test::MovePointerTo(scene.button, 40, 15));
    const auto green = WhiteUnder(juce::Colours::lightgreen);
    EXPECT_TRUE(Near(green, AwaitScreenPixel(scene.button, 5, 5, near(green))))
        << std::hex << nelvo::test::ScreenPixel(scene.button, 5, 5);

    nelvo::test::fakeMouseButton(1, true);
    EXPECT_TRUE(runMessagesUntil([&] { return scene.button.isDown(); }));
    const auto pink = WhiteUnder(juce::Colours::lightpink);
    EXPECT_TRUE(Near(pink, AwaitScreenPixel(scene.button, 5, 5, near(pink))))
        << std::hex << nelvo::test::ScreenPixel(scene.button, 5, 5);
    nelvo::test::fakeMouseButton(1, false);
    EXPECT_TRUE(runMessagesUntil([&] { return scene.clicks > 0; }));
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(1, scene.clicks);

    // Disabled without text: the white overlay, no pointer overlay (the pointer is still there).
    scene.button.setEnabled(false);
    EXPECT_EQ(0xffffffu, AwaitScreenPixel(scene.button, 5, 5, 0xffffffu));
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
        ASSERT_TRUE(nelvo::test::MovePointerTo(scene.button, 40, 15)) << c.name;
        // JUCE's own record of the held mouse button tells when the press has arrived, whether
        // the button took it or not.
        const auto held = [&] { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); };
        nelvo::test::fakeMouseButton(c.mouseButton, true);
        EXPECT_TRUE(runMessagesUntil(held)) << c.name;
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_EQ(c.downWhileHeld, scene.button.isDown()) << c.name;
        nelvo::test::fakeMouseButton(c.mouseButton, false);
        EXPECT_TRUE(runMessagesUntil([&] { return !held(); })) << c.name;
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_EQ(c.clicks, scene.clicks) << c.name;
        EXPECT_FALSE(scene.button.isDown()) << c.name;
        // The pointer leaves while the window is there to tell JUCE: a window gone under it would
        // leave JUCE's mouse with a stale position for the next window at the same place.
        EXPECT_TRUE(nelvo::test::MovePointerAway()) << c.name;
    }
}
} // namespace image_button_window_test
