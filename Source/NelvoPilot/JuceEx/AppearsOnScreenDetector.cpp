/*
 * A watcher on the component restarts a 10 ms timer on each visibility change. When the timer
 * fires, the component's showing state is compared with the last one seen, and only a change to
 * showing calls the owner.
 */
#include "AppearsOnScreenDetector.h"

namespace Nelvo
{
AppearsOnScreenDetector::Pimpl::Pimpl(juce::Component& component, AppearsOnScreenDetector& detector)
    : juce::ComponentMovementWatcher(&component),
      owner(&detector),
      wasShowing(component.isShowing())
{
}

void AppearsOnScreenDetector::Pimpl::timerCallback()
{
    // Stopping first makes the timer one-shot, so a burst of visibility changes leads to a single
    // check.
    stopTimer();
    auto* component = getComponent();
    if (component == nullptr)
        return;
    const bool showing = component->isShowing();
    // Repeated calls with no change in state, including hide-then-show within the 10 ms, report
    // nothing.
    if (showing == wasShowing)
        return;
    wasShowing = showing;
    if (showing)
        owner->appearedOnScreen();
}

void AppearsOnScreenDetector::Pimpl::componentMovedOrResized(bool, bool) {}

void AppearsOnScreenDetector::Pimpl::componentPeerChanged() {}

void AppearsOnScreenDetector::Pimpl::componentVisibilityChanged()
{
    startTimer(10);
}

AppearsOnScreenDetector::AppearsOnScreenDetector(juce::Component& componentToWatch)
    : pimpl(componentToWatch, *this)
{
}

AppearsOnScreenDetector::~AppearsOnScreenDetector()
{
    pimpl.stopTimer();
}
} // namespace Nelvo
