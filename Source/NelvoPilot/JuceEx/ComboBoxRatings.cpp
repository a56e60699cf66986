#include "ComboBoxRatings.h"

namespace Nelvo
{
ComboBoxRatings::ComboBoxRatings(RatingImages* images) : ratingImages(images)
{
    // The text box was made by the look-and-feel before this object existed: make it again, so
    // that it is the rating label that draws the image.
    lookAndFeelChanged();
}

ComboBoxRatings::~ComboBoxRatings() = default;

const juce::Image& ComboBoxRatings::getRatingImage()
{
    static const juce::Image none;
    const int id = getSelectedId();
    if (ratingImages == nullptr || id < 1 || id > static_cast<int>(ratingImages->size()))
        return none;
    return GetRatingImage(*ratingImages, id - 1);
}
} // namespace Nelvo
