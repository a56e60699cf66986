#include "PrivateXDisplay.h"

#include <cstdlib>

namespace Nelvo
{
PrivateXDisplay::PrivateXDisplay()
{
    if (std::getenv("DISPLAY") == nullptr)
        return;
    display = XOpenDisplay(nullptr);
    if (display != nullptr)
        trap.emplace(display);
}

PrivateXDisplay::~PrivateXDisplay()
{
    if (display == nullptr)
        return;
    // The errors of the last requests arrive while the trap still watches.
    XSync(display, False);
    trap.reset();
    XCloseDisplay(display);
    XErrorTrap::Forget(display);
}
} // namespace Nelvo
