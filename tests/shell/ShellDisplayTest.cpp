// An instance that never shows an editor never talks to the X server: starting, processing and
// closing it leave a listening socket in the place of the display untouched.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
// A display of its own: DISPLAY names it while this lives, and Xlib's first try for it, the
// abstract socket "/tmp/.X11-unix/X<n>", is bound; every connection is counted and closed at
// once, so a client that tries fails quickly instead of waiting for an answer.
class UnansweredDisplay
{
public:
    UnansweredDisplay()
    {
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        for (int number = 6000 + (int)(::getpid() % 2000); listener >= 0 && number < 9000; ++number)
        {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(listener, (const sockaddr*)&address, length) == 0 && ::listen(listener, 8) == 0)
            {
                if (const char* old = std::getenv("DISPLAY"))
                    oldDisplay = old;
                ::setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
                bound = true;
                watcher = std::thread([this] { watch(); });
                return;
            }
        }
    }

    ~UnansweredDisplay()
    {
        stopping = true;
        if (watcher.joinable())
            watcher.join();
        if (bound)
        {
            if (oldDisplay)
                ::setenv("DISPLAY", oldDisplay->c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
        if (listener >= 0)
            ::close(listener);
    }

    bool isBound() const { return bound; }

    int connections() const { return connected; }

private:
    void watch()
    {
        while (!stopping)
        {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client >= 0)
            {
                ++connected;
                ::close(client);
            }
            else
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    int listener = -1;
    bool bound = false;
    std::optional<std::string> oldDisplay;
    std::atomic<bool> stopping{false};
    std::atomic<int> connected{0};
    std::thread watcher;
};
} // namespace

TEST(ShellDisplay, AnInstanceWithoutEditorNeverConnectsToTheDisplay)
{
    const UnansweredDisplay display;
    ASSERT_TRUE(display.isBound());
    WrapperSandbox sandbox;
    {
        RawHost host;
        std::string error;
        ASSERT_TRUE(host.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error)) << error;
        host.start();
        EXPECT_EQ(host.processReplacing({}, 64).size(), 2u);
        host.unload();
    }
    EXPECT_EQ(display.connections(), 0);
}
