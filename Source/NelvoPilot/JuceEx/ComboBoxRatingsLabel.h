#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class ComboBoxRatings;

// The text box of a rating combo box: the look-and-feel draws it with the box's rating image
// before the text.
class ComboBoxRatingsLabel : public juce::Label
{
public:
    explicit ComboBoxRatingsLabel(ComboBoxRatings& box) : juce::Label("CbRatingsLabel", {}), comboBox(box) {}

    ComboBoxRatings& comboBox;
};
} // namespace Nelvo
