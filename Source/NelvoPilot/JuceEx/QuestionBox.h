#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Nelvo
{

// The bar's and the picker's yes-or-no questions: an asynchronous alert window with two buttons,
// the first on Return (answer true), the second on Escape (answer false); without a text for the
// second, one button on both keys (a notice). With a field name, the window holds a text field of
// that name, which has the keyboard when the window opens, read through the holder while the
// answer is handled. The window replaces the one
// holder kept, which then points at it until it closes; deleted unanswered, it answers false
// later, as JUCE ends its modal state. Like every dialog, the window belongs to the window of the
// component it is asked over.
struct QuestionBox
{
    struct Texts
    {
        juce::String title, message, yes, no;
    };

    static void Ask(const Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
                    juce::Component::SafePointer<juce::AlertWindow>& holder,
                    std::function<void(bool)> answered, const juce::String& field = {});
};

} // namespace Nelvo
