// Counting the pointer's presses that the X server reports to the process's connection: a read
// counts every press the server handled before it, also when that press has not reached the
// connection yet (a slow or remote display). The connection here goes through a relay that holds
// what the server sends for a while, as a slow display does.
#include "PointerPresses.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The X server's socket for display number (Linux's abstract name, which Xlib tries first).
sockaddr_un displaySocket(int number, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// A display of its own that relays one connection to the real display, passing what the client
// sends at once and what the server sends only after `hold`.
class SlowDisplay
{
public:
    SlowDisplay(int realNumber, std::chrono::milliseconds hold) : hold(hold)
    {
        std::mt19937 draw(std::random_device{}());
        for (int attempt = 0; attempt < 20 && number < 0; ++attempt)
        {
            const int candidate = 40000 + (int)(draw() % 20000);
            socklen_t length = 0;
            const auto address = displaySocket(candidate, length);
            listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (bind(listener, (const sockaddr*)&address, length) == 0 && listen(listener, 1) == 0)
                number = candidate;
            else
                close(listener), listener = -1;
        }
        if (number >= 0)
            relay = std::thread([this, realNumber] { Relay(realNumber); });
    }

    ~SlowDisplay()
    {
        stop = true;
        if (relay.joinable())
            relay.join();
        if (listener >= 0)
            close(listener);
    }

    int number = -1;

private:
    void Relay(int realNumber)
    {
        pollfd waiting{listener, POLLIN, 0};
        while (!stop && poll(&waiting, 1, 10) == 0)
            ;
        const int client = stop ? -1 : accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const auto address = displaySocket(realNumber, length);
        if (connect(server, (const sockaddr*)&address, length) != 0)
        {
            // The server's socket file, where it has no abstract name.
            close(server);
            server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un file{};
            file.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(realNumber);
            std::memcpy(file.sun_path, path.c_str(), path.size() + 1);
            if (connect(server, (const sockaddr*)&file, sizeof(file)) != 0)
                stop = true;
        }
        if (client < 0)
            stop = true;
        std::deque<std::pair<Clock::time_point, std::vector<char>>> held;
        while (!stop)
        {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            poll(ends, 2, 5);
            char bytes[65536];
            if (ends[0].revents != 0)
            {
                const auto got = read(client, bytes, sizeof(bytes));
                if (got <= 0 || write(server, bytes, (size_t)got) != got)
                    break;
            }
            if (ends[1].revents != 0)
            {
                const auto got = read(server, bytes, sizeof(bytes));
                if (got <= 0)
                    break;
                held.emplace_back(Clock::now() + hold, std::vector<char>(bytes, bytes + got));
            }
            while (!held.empty() && held.front().first <= Clock::now())
            {
                const auto& chunk = held.front().second;
                if (write(client, chunk.data(), chunk.size()) != (ssize_t)chunk.size())
                    stop = true;
                held.pop_front();
            }
        }
        if (client >= 0)
            close(client);
        close(server);
    }

    const std::chrono::milliseconds hold;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::thread relay;
};
} // namespace

TEST(PointerPresses, AReadCountsEveryPressTheServerHandledBeforeIt)
{
    const char* real = std::getenv("DISPLAY");
    if (real == nullptr || real[0] != ':')
        GTEST_SKIP() << "no local X display";
    const int realNumber = std::atoi(real + 1);
    Display* pointer = XOpenDisplay(real);
    ASSERT_NE(pointer, nullptr);

    SlowDisplay slow(realNumber, std::chrono::milliseconds(250));
    ASSERT_GE(slow.number, 0);
    // The process's connection goes through the slow display.
    const std::string saved = real;
    setenv("DISPLAY", (":" + std::to_string(slow.number)).c_str(), 1);
    {
        Nelvo::PointerPressWatch watch;
        unsigned long before = 0;
        ASSERT_TRUE(watch.Read(before)) << "XInput 2.1 raw events are not reported";

        // Presses and a turn of the wheel, each handled by the server before the next read.
        struct Case
        {
            unsigned int button;
            unsigned long counted;
        };
        for (const Case c : {Case{1, 1}, Case{4, 0}, Case{3, 1}})
        {
            XTestFakeButtonEvent(pointer, c.button, True, CurrentTime);
            XTestFakeButtonEvent(pointer, c.button, False, CurrentTime);
            XSync(pointer, False);
            unsigned long after = 0;
            ASSERT_TRUE(watch.Read(after));
            EXPECT_EQ(after - before, c.counted) << "button " << c.button;
            before = after;
        }
    }
    setenv("DISPLAY", saved.c_str(), 1);
    XCloseDisplay(pointer);
}
