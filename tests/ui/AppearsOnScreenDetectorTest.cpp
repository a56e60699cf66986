// The appears-on-screen detector on components of a real window: one call per change to
// showing, 10 ms after the last visibility change, none for a component already showing at
// construction, none for a deleted one. Each outcome is read once the detector has looked.
#include "AppearsOnScreenDetector.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

using nelvo::test::runMessagesUntil;

namespace
{
// Counts the detector's calls for one component; Settled runs the message loop until the detector
// has no check pending, then reports the count.
struct Counter : Nelvo::AppearsOnScreenDetector
{
    explicit Counter(juce::Component& c) : Nelvo::AppearsOnScreenDetector(c) {}
    void appearedOnScreen() override { ++calls; }
    // Runs the message loop until the last visibility change has been looked at; the calls then.
    int Settled()
    {
        // A time-out is reported as a test failure, but the count so far is still returned.
        EXPECT_TRUE(runMessagesUntil([this] { return !IsWaiting(); })) << "the detector never looked";
        return calls;
    }
    int calls = 0;
};

// A window with a holder component, which holds the watched component.
struct Scene
{
    Scene()
    {
        holder.setBounds(10, 10, 100, 100);
        watched.setBounds(0, 0, 50, 50);
        // Added hidden (addChildComponent), so each test chooses when watched becomes visible.
        holder.addChildComponent(watched);
        window = std::make_unique<nelvo::test::TestWindow>(holder, 30, 30);
    }
    juce::Component holder;
    juce::Component watched;
    std::unique_ptr<nelvo::test::TestWindow> window;
};

TEST(AppearsOnScreenDetector, ShownOnAWindowOnceAbout10MsLater)
{
    Scene scene;
    ASSERT_TRUE(nelvo::test::ShowAndWait(*scene.window));
    Counter counter(scene.watched);
    scene.watched.setVisible(true);
    // The call must not come from inside setVisible: the detector waits before it looks.
    EXPECT_EQ(0, counter.calls); // not at once
    EXPECT_EQ(1, counter.Settled());
}

TEST(AppearsOnScreenDetector, EdgeCases)
{
    struct Case
    {
        const char* name;
        std::function<int(Scene&)> run; // returns the calls counted
        int expected;
    };
    const Case cases[] = {
        {"shown, hidden, shown again: two calls",
         [](Scene& s)
         {
             // Settling after each change lets the detector look at each one on its own: hidden to
             // shown twice gives two calls, and the hide in between gives none.
             Counter counter(s.watched);
             for (const bool visible : {true, false, true})
             {
                 s.watched.setVisible(visible);
                 counter.Settled();
             }
             return counter.calls;
         },
         2},
        {"several changes within 10 ms ending in showing: one call",
         [](Scene& s)
         {
             // Five changes with no message loop in between: the detector looks only after the
             // last one, sees it showing, and calls once.
             Counter counter(s.watched);
             for (const bool visible : {true, false, true, false, true})
                 s.watched.setVisible(visible);
             return counter.Settled();
         },
         1},
        {"several changes ending hidden: none",
         [](Scene& s)
         {
             Counter counter(s.watched);
             s.watched.setVisible(true);
             s.watched.setVisible(false);
             return counter.Settled();
         },
         0},
        {"already showing at construction: none until hidden and shown",
         [](Scene& s)
         {
             s.watched.setVisible(true);
             Counter counter(s.watched);
             // Nothing counts for a component that was already showing when the counter was made.
             const int before = counter.Settled();
             s.watched.setVisible(false);
             s.watched.setVisible(true); // within 10 ms: still no change seen
             const int quick = counter.Settled();
             s.watched.setVisible(false);
             counter.Settled();
             s.watched.setVisible(true);
             // Packs the three counts into one number as before × 100 + quick × 10 + last, so the
             // expected 1 means 0, 0 and 1; a call at construction would give 101 instead.
             return before * 100 + quick * 10 + counter.Settled();
         },
         1},
        {"visible inside a hidden parent, then the parent is shown: one call",
         [](Scene& s)
         {
             // watched is visible but not showing while the holder is hidden; showing the holder
             // is then its change to showing.
             s.holder.setVisible(false);
             s.watched.setVisible(true);
             Counter counter(s.watched);
             counter.Settled();
             s.holder.setVisible(true);
             return counter.Settled();
         },
         1},
        {"deleted before the timer fires: no call",
         [](Scene& s)
         {
             // The Counter outlives the component it watches: doomed is deleted right after
             // becoming visible, before the detector has looked.
             auto doomed = std::make_unique<juce::Component>();
             doomed->setBounds(0, 0, 10, 10);
             s.holder.addChildComponent(*doomed);
             Counter counter(*doomed);
             doomed->setVisible(true);
             doomed.reset();
             return counter.Settled();
         },
         0},
    };
    for (const auto& c : cases)
    {
        // A new Scene for each case, so no visibility state carries over from one case to the
        // next.
        Scene scene;
        ASSERT_TRUE(nelvo::test::ShowAndWait(*scene.window)) << c.name;
        EXPECT_EQ(c.expected, c.run(scene)) << c.name;
    }
}

TEST(AppearsOnScreenDetector, TheWindowItselfComingOnScreen)
{
    juce::Component content;
    content.setBounds(0, 0, 80, 40);
    nelvo::test::TestWindow window(content, 40, 40);
    // Watches the window component itself, made before it is on the desktop.
    Counter counter(window);
    EXPECT_FALSE(window.isShowing());
    ASSERT_TRUE(nelvo::test::ShowAndWait(window));
    EXPECT_EQ(1, counter.Settled());
    // Hiding adds nothing: the count stays at one.
    window.setVisible(false);
    EXPECT_EQ(1, counter.Settled());
}
} // namespace
