#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// One row of the rating combo box's popup: the rating image, then the item's text.
class ComboBoxRatingsItem : public juce::PopupMenu::CustomComponent
{
public:
    ComboBoxRatingsItem();
    ~ComboBoxRatingsItem() override;

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
};
} // namespace Nelvo
