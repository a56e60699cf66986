// The views of the interface that nelvo-shot can show: one table entry each (NelvoShotViews.cpp).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace nelvo::shot
{
struct Shot
{
    // A window already on the desktop, or content that nelvo-shot puts into a plain window.
    std::unique_ptr<juce::Component> component;
    // Instead of component: a window on the desktop that something in keep owns.
    juce::Component* window = nullptr;
    // Runs once the window is on screen (to move the pointer over a control, say).
    std::function<void()> afterShown;
    // Whatever else the view needs alive while it is shown (the last entries go first).
    std::vector<std::shared_ptr<void>> keep;
};

struct View
{
    const char* name;
    const char* description;
    std::function<Shot()> make;
};

const std::vector<View>& Views();
} // namespace nelvo::shot
