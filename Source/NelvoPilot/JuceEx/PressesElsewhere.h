#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace Nelvo
{
class PointerPressWatch;
}

namespace Qyb_JuceEx
{
// Whether the pointer was pressed outside one window since a moment: the presses the X server
// saw on the whole screen, less those the window had. A window that loses the keyboard with no
// press elsewhere since it showed did not lose it to a click: the host (or another program) moved
// the keyboard on its own. Message thread.
class PressesElsewhere : private juce::MouseListener
{
public:
    explicit PressesElsewhere(juce::Component& window);
    ~PressesElsewhere() override;

    // Counts from now on.
    void Start();
    // Stops counting (the window left the screen).
    void Stop();
    // Whether there was a press elsewhere since Start; empty when that is not known (not
    // counting, no XInput 2 on the display).
    std::optional<bool> SinceStart();

private:
    void mouseDown(const juce::MouseEvent&) override { ++own; }

    juce::Component& window;
    std::unique_ptr<Nelvo::PointerPressWatch> watch;
    std::optional<unsigned long> atStart;
    unsigned long own = 0;
};
} // namespace Qyb_JuceEx
