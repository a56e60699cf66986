// Reading a plug-in's native editor window from the X server: the picture when the window can be
// read whole, "failed" (and no crash, no X error reaching the host) in every other case.
#include "ComponentOrNativeChildSnapshot.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "NativeWindowCapture.h"
#include "ScreenProbe.h"
#include "X11TestWindows.h"

#include <gtest/gtest.h>

namespace native_window_capture_test
{
using nelvo::test::X11TestWindow;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

std::uint32_t pixelAt(const Nelvo::SCapturedPixels& p, int x, int y)
{
    return p.argb[(size_t)y * (size_t)p.width + (size_t)x];
}

TEST(NativeWindowCapture, ReadsAWholeViewableWindowWithItsChildrenOpaque)
{
    ASSERT_TRUE(nelvo::test::haveDisplay());
    X11TestWindow host(0, 100, 100, 200, 120, kRed);
    X11TestWindow right(host.Id(), 100, 0, 100, 120, kBlue);
    right.Map(true);
    host.Map(true);

    Nelvo::SCapturedPixels p;
    ASSERT_TRUE(Nelvo::CaptureNativeWindow(host.Id(), p));
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 120);
    EXPECT_EQ(pixelAt(p, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(p, 99, 119), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(p, 100, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(p, 199, 119), 0xFF0000FFu);

    // The first child of a window is what the editor reads.
    bool hasChild = false;
    ASSERT_TRUE(Nelvo::CaptureFirstChildWindow(host.Id(), p, hasChild));
    EXPECT_TRUE(hasChild);
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(pixelAt(p, 50, 60), 0xFF0000FFu);
}

TEST(NativeWindowCapture, WindowsThatCannotBeReadWholeFailWithoutAnXError)
{
    ASSERT_TRUE(nelvo::test::haveDisplay());
    const int errorsBefore = nelvo::test::x11ErrorCount();

    struct Case
    {
        const char* what;
        int x, y, width, height;
        bool mapParent, mapChild;
        int childX, childY, childW, childH;
    };
    // Screen 1280 x 1024; the child is the window read.
    const Case cases[] = {
        {"unmapped child", 100, 100, 200, 120, true, false, 0, 0, 100, 100},
        {"child of an unmapped parent", 100, 100, 200, 120, false, true, 0, 0, 100, 100},
        {"half off the right edge", 1180, 100, 200, 120, true, true, 0, 0, 200, 120},
        {"half above the top edge", 100, -60, 200, 120, true, true, 0, 0, 200, 120},
        {"wholly off screen", 2000, 2000, 200, 120, true, true, 0, 0, 200, 120},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        X11TestWindow parent(0, c.x, c.y, c.width, c.height, kRed);
        X11TestWindow child(parent.Id(), c.childX, c.childY, c.childW, c.childH, kBlue);
        child.Map(c.mapChild);
        parent.Map(c.mapParent);

        Nelvo::SCapturedPixels p;
        bool hasChild = false;
        EXPECT_FALSE(Nelvo::CaptureFirstChildWindow(parent.Id(), p, hasChild));
        EXPECT_TRUE(hasChild);
        EXPECT_TRUE(p.argb.empty());
        EXPECT_FALSE(Nelvo::CaptureNativeWindow(child.Id(), p));
    }

    // A window that is gone, and one that never existed.
    X11TestWindow gone(0, 10, 10, 50, 50, kRed);
    const auto id = gone.Id();
    gone.Destroy();
    Nelvo::SCapturedPixels p;
    bool hasChild = true;
    EXPECT_FALSE(Nelvo::CaptureNativeWindow(id, p));
    EXPECT_FALSE(Nelvo::CaptureFirstChildWindow(id, p, hasChild));
    EXPECT_FALSE(hasChild);
    EXPECT_FALSE(Nelvo::CaptureNativeWindow(0, p));

    // A child that its parent cuts: the part the parent shows.
    {
        X11TestWindow parent(0, 100, 100, 200, 120, kRed);
        X11TestWindow child(parent.Id(), 50, 0, 300, 120, kBlue);
        child.Map(true);
        parent.Map(true);
        bool cutHasChild = false;
        ASSERT_TRUE(Nelvo::CaptureFirstChildWindow(parent.Id(), p, cutHasChild));
        EXPECT_EQ(p.width, 150);
        EXPECT_EQ(p.height, 120);
        EXPECT_EQ(pixelAt(p, 149, 119), 0xFF0000FFu);
    }

    // A parent without children.
    X11TestWindow lonely(0, 10, 10, 50, 50, kRed);
    lonely.Map(true);
    EXPECT_FALSE(Nelvo::CaptureFirstChildWindow(lonely.Id(), p, hasChild));
    EXPECT_FALSE(hasChild);

    // The errors of the capture's own connection never reach the process's handler.
    EXPECT_EQ(nelvo::test::x11ErrorCount(), errorsBefore);
}

class Painted : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::green); }
};

TEST(NativeWindowCapture, ComponentSnapshotTakesTheNativeChildElseThePaintedComponent)
{
    Painted content;
    content.setBounds(0, 0, 160, 90);
    nelvo::test::TestWindow window(content, 0, 0);
    window.setTopLeftPosition(200, 200);
    ASSERT_TRUE(nelvo::test::ShowAndWait(window));

    // No native child: the component paints itself.
    auto image = createSnapshotOfComponentOrNativeChild(content);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 160);
    EXPECT_EQ(image.getPixelAt(80, 45).getARGB(), juce::Colours::green.getARGB());

    // A plug-in's window inside the component's native window is read from the server.
    const auto peerWindow = (unsigned long)(juce::pointer_sized_uint)window.getPeer()->getNativeHandle();
    {
        X11TestWindow plugin(peerWindow, 0, 0, 120, 60, kBlue);
        plugin.Map(true);
        image = createSnapshotOfComponentOrNativeChild(content);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), 120);
        EXPECT_EQ(image.getHeight(), 60);
        EXPECT_EQ(image.getPixelAt(60, 30).getARGB(), 0xFF0000FFu);

        // Unmapped (a plug-in that hides its window): failed, an invalid image.
        plugin.Map(false);
        EXPECT_FALSE(createSnapshotOfComponentOrNativeChild(content).isValid());
    }

    // The host window dragged half off the screen: failed.
    X11TestWindow plugin(peerWindow, 0, 0, 120, 60, kBlue);
    plugin.Map(true);
    window.setTopLeftPosition(1220, 200);
    // The move reaches the server on the message loop.
    EXPECT_FALSE(nelvo::test::readWhen([&]
                                       { return createSnapshotOfComponentOrNativeChild(content).isValid(); },
                                       [](bool valid) { return !valid; }));
}
} // namespace native_window_capture_test
