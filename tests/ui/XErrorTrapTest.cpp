// Keeping X errors of our own connections away from the host's handler, whatever handler the host
// installs, when and on which thread: errors of a display a trap has watched stay with it (the trap
// counts them), during the trap and after it, and every other display's errors reach the handler
// installed at the moment they are read.
#include "HostXErrorHandlers.h"
#include "XErrorTrap.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdlib>
#include <thread>

using nelvo::test::firstHostErrors;
using nelvo::test::firstHostHandler;
using nelvo::test::secondHostErrors;
using nelvo::test::secondHostHandler;

namespace
{
// A request that fails: the attributes of a window that does not exist.
void failOn(Display* d)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, (Window)0x3fffff, &attributes);
    XSync(d, False);
}

// Installs a handler on another thread, as a GTK host's main thread does while its plug-in GUI
// thread calls the plug-in.
void installOnAnotherThread(XErrorHandler handler)
{
    std::thread([handler] { XSetErrorHandler(handler); }).join();
}

// A handler of the plug-in's own code, as JUCE installs for a probe of its own.
int gOwnErrors = 0;
int ownHandler(Display*, XErrorEvent*)
{
    return ++gOwnErrors, 0;
}

struct XErrorTraps : ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        ours = XOpenDisplay(nullptr);
        host = XOpenDisplay(nullptr);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(host, nullptr);
        XSetErrorHandler(firstHostHandler);
        firstHostErrors = secondHostErrors = gOwnErrors = 0;
    }
    void TearDown() override
    {
        if (ours != nullptr)
        {
            XCloseDisplay(ours);
            Nelvo::XErrorTrap::Forget(ours);
        }
        if (host != nullptr)
            XCloseDisplay(host);
    }
    Display* ours = nullptr;
    Display* host = nullptr;
};
} // namespace

TEST_F(XErrorTraps, ErrorsOfAWatchedDisplayReachNoHandlerTheHostInstallsOnAnyThread)
{
    {
        Nelvo::XErrorTrap trap(ours);
        EXPECT_TRUE(trap.Sound());
        failOn(ours);
        EXPECT_FALSE(trap.Sound());
        EXPECT_EQ(firstHostErrors, 0);
        failOn(host);
        EXPECT_EQ(firstHostErrors, 1);

        // The host's other thread puts its handler in place while the trap is there.
        installOnAnotherThread(secondHostHandler);
        failOn(ours);
        EXPECT_EQ(secondHostErrors, 0) << "an error of ours reached the handler the host installed meanwhile";
        failOn(host);
        EXPECT_EQ(secondHostErrors, 1);

        // A nested trap (a capture inside a call of the host, on a connection of its own or on
        // the same one) counts its own display's errors and changes nothing of the outer trap's.
        for (const bool sameDisplay : {false, true})
        {
            SCOPED_TRACE(sameDisplay ? "inner trap on the outer trap's display" : "inner trap on a display of its own");
            Display* capture = sameDisplay ? ours : XOpenDisplay(nullptr);
            ASSERT_NE(capture, nullptr);
            {
                Nelvo::XErrorTrap inner(capture);
                EXPECT_TRUE(inner.Sound());
                failOn(capture);
                EXPECT_FALSE(inner.Sound());
                failOn(ours);
            }
            failOn(ours);
            EXPECT_FALSE(trap.Sound());
            if (!sameDisplay)
            {
                // Watched no more, the display still keeps its errors to itself.
                installOnAnotherThread(firstHostHandler);
                failOn(capture);
                XCloseDisplay(capture);
                Nelvo::XErrorTrap::Forget(capture);
            }
            failOn(host);
        }
        EXPECT_EQ(firstHostErrors + secondHostErrors, 4) << "only the host's own errors reach its handlers";
    }

    // After the trap, the host's handler stays as it last installed it and gets only the host's
    // errors; ours go nowhere.
    installOnAnotherThread(secondHostHandler);
    const int before = firstHostErrors + secondHostErrors;
    failOn(ours);
    EXPECT_EQ(firstHostErrors + secondHostErrors, before);
    failOn(host);
    EXPECT_EQ(secondHostErrors + firstHostErrors, before + 1);
    EXPECT_EQ(XSetErrorHandler(firstHostHandler), secondHostHandler);

    // A trap that watches no display touches nothing.
    {
        Nelvo::XErrorTrap idle(nullptr);
        EXPECT_FALSE(idle.Sound());
    }
    EXPECT_EQ(XSetErrorHandler(firstHostHandler), firstHostHandler);
}

// JUCE puts a handler of its own in place for the length of its probe of shared memory, on the
// thread that reads its connection: the probe learns of the error its extension's request met.
// Every other error of ours, and any error while the host's handler is in place, stays ours.
TEST_F(XErrorTraps, AHandlerOfThePluginsOwnCodeGetsTheErrorOfItsProbe)
{
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(ours, &major, &minor, &pixmaps))
        GTEST_SKIP() << "the X server has no shared memory extension";
    // A segment that does not exist: the server refuses to attach it.
    const auto attachNothing = [&]
    {
        XShmSegmentInfo segment{};
        segment.shmid = -1;
        XShmAttach(ours, &segment);
        XSync(ours, False);
    };

    Nelvo::XErrorTrap trap(ours);
    const XErrorHandler hosts = XSetErrorHandler(ownHandler);
    attachNothing();
    EXPECT_EQ(gOwnErrors, 1) << "the probe did not learn of its error";
    failOn(ours);
    EXPECT_EQ(gOwnErrors, 1);
    XSetErrorHandler(hosts);
    attachNothing();
    failOn(ours);
    EXPECT_EQ(gOwnErrors, 1);
    EXPECT_EQ(firstHostErrors, 0);
    EXPECT_FALSE(trap.Sound());
}
