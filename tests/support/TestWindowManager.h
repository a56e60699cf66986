// A small reparenting window manager for GUI tests under Xvfb, run on a thread and a connection of
// its own, doing what the ones on people's desktops (openbox) do to top-level windows: a window
// that is mapped gets a frame of its own (a title strip above it and a border around it), placed
// where the window asked to be, raised above the others, and the windows that belong to it
// (WM_TRANSIENT_FOR) raised above it in turn; a window that is withdrawn (unmapped) is put back on
// the screen's root where it was and its frame is destroyed; _NET_ACTIVE_WINDOW raises a window
// with what belongs to it and gives it the keyboard. Errors of its own connection (a window gone
// under it) are its own and reach no handler. No X11 types here, so tests can include it beside
// JUCE and GoogleTest.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

namespace nelvo::test
{
class TestWindowManager
{
public:
    static constexpr int kBorder = 2;
    static constexpr int kTitle = 20;

    // Takes over the display's root; running() is false when there is no display or another
    // window manager runs.
    TestWindowManager();
    // Gives every window back to the root (as any window manager that ends does) and stops.
    ~TestWindowManager();

    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool running() const { return display != nullptr; }
    // How many frames it has destroyed so far (a frame goes with each withdrawal).
    int framesDestroyed() const { return destroyed.load(); }
    // Waits until the window manager has handled every request made to the X server so far by
    // any client (it answers a message of the test's through the server).
    bool settle();

private:
    void run();

    void* display = nullptr;
    int wakeFd[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::atomic<int> destroyed{0};
    std::atomic<unsigned long> settled{0};
    unsigned long settleWindow = 0;
    std::thread thread;
};
} // namespace nelvo::test
