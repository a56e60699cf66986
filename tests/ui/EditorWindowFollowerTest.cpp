// The walk that takes our windows off the screen with the host's window and brings them back,
// when what JUCE calls on the way closes windows.
#include "EditorWindowFollower.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A window that follows another and runs a task when it is moved.
struct FollowingWindow : juce::Component
{
    explicit FollowingWindow(juce::Rectangle<int> bounds)
    {
        setBounds(bounds);
        setOpaque(true);
        addToDesktop(0);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    void moved() override
    {
        if (onMoved)
            onMoved();
    }

    EditorWindowFollower follower{*this};
    std::function<void()> onMoved;
};
} // namespace

TEST(EditorWindowFollower, AWindowClosedWhileAnotherIsMovedBackIsLeftAloneByTheWalk)
{
    juce::DocumentWindow host("Host", juce::Colours::grey, 0, true);
    host.setBounds(60, 60, 400, 300);
    ASSERT_TRUE(nelvo::test::ShowAndWait(host));

    auto lower = std::make_unique<FollowingWindow>(juce::Rectangle<int>(120, 120, 200, 100));
    auto upper = std::make_unique<FollowingWindow>(juce::Rectangle<int>(160, 160, 200, 100));
    for (auto* window : {lower.get(), upper.get()})
    {
        window->follower.Opened(&host);
        ASSERT_TRUE(nelvo::test::ShowAndWait(*window));
    }
    auto* lowerWindow = lower->getPeer()->getNativeHandle();

    auto* hostWindow = host.getPeer()->getNativeHandle();
    ASSERT_TRUE(nelvo::test::mapWindow(hostWindow, false));
    ASSERT_TRUE(nelvo::test::runMessagesUntil([&] { return !nelvo::test::windowIsViewable(lowerWindow); }));
    ASSERT_TRUE(nelvo::test::runMessagesUntil(
        [&] { return !nelvo::test::windowIsViewable(upper->getPeer()->getNativeHandle()); }));

    // Moved while off the screen: the walk moves it back where it was, and that closes the other.
    lower->setTopLeftPosition(500, 500);
    lower->onMoved = [&] { upper.reset(); };
    ASSERT_TRUE(nelvo::test::mapWindow(hostWindow, true));
    EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return nelvo::test::windowIsViewable(lowerWindow); }))
        << "the window did not come back";
    EXPECT_EQ(upper, nullptr);
    EXPECT_EQ(juce::Point<int>(120, 120), lower->getScreenPosition());
    lower->onMoved = nullptr;
}
