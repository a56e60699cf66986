#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Nelvo
{

// The bar's and the picker's yes-or-no questions: an asynchronous alert window with two buttons,
// the first on Return (answer true), the second on Escape (answer false). The window replaces the
// one holder kept, which then points at it until it closes; deleting it unanswered calls nothing.
// Like every dialog, the window belongs to the window of the component it is asked over.
struct QuestionBox
{
    struct Texts
    {
        juce::String title, message, yes, no;
    };

    static void Ask(const Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
                    juce::Component::SafePointer<juce::AlertWindow>& holder,
                    std::function<void(bool)> answered);
};

} // namespace Nelvo
