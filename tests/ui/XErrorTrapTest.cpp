// Keeping X errors of our own connections away from the host's handler, in whatever order the
// host installs its handlers: errors of a watched display stay with the trap, every other error
// reaches the handler installed before it, and a handler installed while a trap is in place stays
// installed after it.
#include "XErrorTrap.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
int gFirstHostErrors = 0, gSecondHostErrors = 0;
int firstHostHandler(Display*, XErrorEvent*)
{
    return ++gFirstHostErrors, 0;
}
int secondHostHandler(Display*, XErrorEvent*)
{
    return ++gSecondHostErrors, 0;
}

// A request that fails: the attributes of a window that does not exist.
void failOn(Display* d)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, (Window)0x3fffff, &attributes);
    XSync(d, False);
}

XErrorHandler currentHandler()
{
    const XErrorHandler current = XSetErrorHandler(firstHostHandler);
    XSetErrorHandler(current);
    return current;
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
        gFirstHostErrors = gSecondHostErrors = 0;
    }
    void TearDown() override
    {
        if (ours != nullptr)
            XCloseDisplay(ours);
        if (host != nullptr)
            XCloseDisplay(host);
    }
    Display* ours = nullptr;
    Display* host = nullptr;
};
} // namespace

TEST_F(XErrorTraps, ErrorsOfTheWatchedDisplayStayWithTheTrapAndOthersReachTheHostsHandler)
{
    {
        Nelvo::XErrorTrap trap(ours);
        EXPECT_TRUE(trap.Sound());
        failOn(ours);
        EXPECT_FALSE(trap.Sound());
        EXPECT_EQ(gFirstHostErrors, 0);

        failOn(host);
        EXPECT_EQ(gFirstHostErrors, 1);

        // A nested trap (a capture inside a call of the host, on a connection of its own or on
        // the same one) keeps its own display's errors and changes nothing of the outer trap's:
        // ours stay with the traps, the host's reach its handler, during the inner trap and after.
        for (const bool sameDisplay : {false, true})
        {
            SCOPED_TRACE(sameDisplay ? "inner trap on the outer trap's display" : "inner trap on a display of its own");
            Display* capture = sameDisplay ? ours : XOpenDisplay(nullptr);
            ASSERT_NE(capture, nullptr);
            const int hostErrorsBefore = gFirstHostErrors;
            {
                Nelvo::XErrorTrap inner(capture);
                EXPECT_TRUE(inner.Sound());
                failOn(capture);
                EXPECT_FALSE(inner.Sound());
                failOn(ours);
                EXPECT_EQ(gFirstHostErrors, hostErrorsBefore);
                failOn(host);
                EXPECT_EQ(gFirstHostErrors, hostErrorsBefore + 1);
            }
            failOn(ours);
            EXPECT_FALSE(trap.Sound());
            EXPECT_EQ(gFirstHostErrors, hostErrorsBefore + 1);
            failOn(host);
            EXPECT_EQ(gFirstHostErrors, hostErrorsBefore + 2);
            if (!sameDisplay)
            {
                // The inner trap's display is watched no more: its errors go to the host's handler.
                failOn(capture);
                EXPECT_EQ(gFirstHostErrors, hostErrorsBefore + 3);
                XCloseDisplay(capture);
            }
        }
        EXPECT_EQ(gFirstHostErrors, 6);
    }
    // Afterwards the host's handler is installed again, alone.
    EXPECT_EQ(currentHandler(), firstHostHandler);
    failOn(host);
    EXPECT_EQ(gFirstHostErrors, 7);

    // A trap that watches no display installs nothing.
    {
        Nelvo::XErrorTrap idle(nullptr);
        EXPECT_EQ(currentHandler(), firstHostHandler);
    }
}

TEST_F(XErrorTraps, AHandlerTheHostInstallsLaterStaysAndGetsTheErrorsAtTheNextTrap)
{
    {
        Nelvo::XErrorTrap trap(ours);
        // The host installs another handler while the trap is in place (another thread, or code
        // the plug-in called).
        XSetErrorHandler(secondHostHandler);
    }
    EXPECT_EQ(currentHandler(), secondHostHandler);

    {
        Nelvo::XErrorTrap trap(ours);
        failOn(ours);
        failOn(host);
        EXPECT_FALSE(trap.Sound());
    }
    EXPECT_EQ(gFirstHostErrors, 0);
    EXPECT_EQ(gSecondHostErrors, 1);
    EXPECT_EQ(currentHandler(), secondHostHandler);
}
