/*
 * Counts each ARGB value of the image in one pass and keeps the leading colour as it goes, so the
 * winner is known when the scan ends without a second walk over the map.
 */
#include "FindMostFrequentColour.h"

#include <unordered_map>

juce::Colour FindMostFrequentColour(const juce::Image& image, bool& oneColour)
{
    oneColour = false;
    juce::Colour result(0u);
    if (!image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
        return result;

    std::unordered_map<juce::uint32, int> counts;
    int best = 0;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto argb = data.getPixelColour(x, y).getARGB();
            const int count = ++counts[argb];
            // A strict comparison keeps the earlier colour on a tie: later colours must pass its
            // count, not just reach it.
            if (count > best)
            {
                best = count;
                result = juce::Colour(argb);
            }
        }
    // One map entry means every pixel had the same ARGB value, alpha included.
    oneColour = counts.size() == 1;
    return result;
}
