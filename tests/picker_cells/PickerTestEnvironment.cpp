// The tests' main thread plays JUCE's message thread; the product's look-and-feel is the default
// (the picker's colours, 10-pixel scroll bars).
#include "PickerTestEnvironment.h"

#include "SharedLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Registered once for the whole run, so one JUCE GUI initialisation and one shared look-and-feel
// serve every test.
class PickerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        lookAndFeel = std::make_unique<Nelvo::SharedLookAndFeel>();
    }
    void TearDown() override
    {
        // The look-and-feel goes before the GUI initialiser, the reverse of SetUp, so it is
        // destroyed while JUCE is still set up.
        lookAndFeel.reset();
        gui.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<Nelvo::SharedLookAndFeel> lookAndFeel;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PickerEnvironment);
} // namespace

juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<int> position,
                                juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    // Press and event share one time and one position, with a click count of 1, so the event looks
    // like a fresh press at that point.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, position.toFloat(), now, 1, dragged);
}

std::vector<int> CellsOf(const juce::SparseSet<int>& set)
{
    std::vector<int> cells;
    // SparseSet indexing yields the members in ascending order.
    for (int i = 0; i < set.size(); ++i)
        cells.push_back(set[i]);
    return cells;
}
