#pragma once

#include "RatingImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// The rating combo box: item IDs 1 to 7 select the rating images of slots 0 to 6, which the
// look-and-feel draws in the closed box before the item's text.
class ComboBoxRatings : public juce::ComboBox
{
public:
    // The images belong to the control bar and must outlive the box; null draws no image.
    explicit ComboBoxRatings(RatingImages* ratingImages);
    ~ComboBoxRatings() override;

    // The image of the selected item; an empty image for no selection or any other item ID.
    const juce::Image& getRatingImage();

    RatingImages* ratingImages;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComboBoxRatings)
};
} // namespace Nelvo
