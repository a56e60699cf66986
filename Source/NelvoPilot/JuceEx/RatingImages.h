#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Nelvo
{
// The seven rating images (15 x 16 pixels, a heart each): slot 0 an empty outline, slots 1 to 5
// filled light blue, green, yellow, orange and red for ratings 1 to 5, slot 6 striped in all five
// colours. The control bar owns one array and hands it to every user; a slot stays empty until it
// is first asked for.
using RatingImages = std::array<juce::Image, 7>;

// The image of a slot, decoded from the embedded PNG (through JUCE's image cache, keyed by the
// embedded data's address) when the slot is still empty; an empty image for any other slot.
const juce::Image& GetRatingImage(RatingImages& images, int slot);
} // namespace Nelvo
