#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// Tells its owner when a watched component comes on screen: appearedOnScreen runs 10 ms after
// the last visibility change (of the component or any parent) that left it showing, once per
// change from not showing to showing. A component already showing at construction is reported
// only after it has been hidden and shown again. Message thread only.
class AppearsOnScreenDetector
{
public:
    explicit AppearsOnScreenDetector(juce::Component& componentToWatch);
    virtual ~AppearsOnScreenDetector();

    virtual void appearedOnScreen() = 0;

    // A visibility change waits to be looked at (its 10 ms have not run yet).
    bool IsWaiting() const { return pimpl.isTimerRunning(); }

private:
    class Pimpl : public juce::Timer, public juce::ComponentMovementWatcher
    {
    public:
        Pimpl(juce::Component& component, AppearsOnScreenDetector& detector);

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;

        void timerCallback() override;
        void componentMovedOrResized(bool wasMoved, bool wasResized) override;
        void componentPeerChanged() override;
        void componentVisibilityChanged() override;

        AppearsOnScreenDetector* owner;
        bool wasShowing;
    };

    Pimpl pimpl;

    JUCE_DECLARE_NON_COPYABLE(AppearsOnScreenDetector)
};
} // namespace Nelvo
