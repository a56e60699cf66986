#include "PrivateXDisplay.h"

#include "XErrorTrap.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace Nelvo
{
namespace
{
std::atomic<unsigned long> gOpened{0};
} // namespace

struct PrivateXDisplay::Connection
{
    Connection()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        display = XOpenDisplay(nullptr);
        gOpened.fetch_add(1, std::memory_order_relaxed);
        if (display != nullptr)
            trap.emplace(display);
    }

    ~Connection()
    {
        if (display == nullptr)
            return;
        // The errors of the last requests arrive while the trap still watches.
        XSync(display, False);
        trap.reset();
        XCloseDisplay(display);
        XErrorTrap::Forget(display);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display = nullptr;
    std::optional<XErrorTrap> trap;
};

std::shared_ptr<PrivateXDisplay::Connection> PrivateXDisplay::Take(bool tryAgain)
{
    // The connection that is held, if any (one that could not be opened too, so that a read does
    // not try again while the walk that holds it stands).
    static std::mutex mutex;
    static std::weak_ptr<Connection> shared;
    const std::lock_guard<std::mutex> lock(mutex);
    auto held = shared.lock();
    if (held == nullptr || (tryAgain && held->display == nullptr))
    {
        held = std::make_shared<Connection>();
        shared = held;
    }
    return held;
}

PrivateXDisplay::PrivateXDisplay(bool tryAgain) : connection(Take(tryAgain))
{
    display = connection->display;
    if (display != nullptr)
        firstRequest = NextRequest(display);
}

PrivateXDisplay::~PrivateXDisplay() = default;

bool PrivateXDisplay::Sound()
{
    return display != nullptr && connection->trap->SoundSince(firstRequest);
}

unsigned long PrivateXDisplay::OpenedSoFar()
{
    return gOpened.load(std::memory_order_relaxed);
}
} // namespace Nelvo
