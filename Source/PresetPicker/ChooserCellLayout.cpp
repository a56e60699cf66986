/*
 * Paints the parts of one chooser cell: colour strips from the left, the name clipped between the
 * strips and an optional right-hand element, and a rating image. textWidth measures with the
 * Graphics' current font, the same font drawText then uses, so a right-hand width R should be
 * measured in the font the cell is painted with.
 */
#include "ChooserCellLayout.h"

#include <cmath>

namespace ChooserCellLayout
{

juce::String fromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::Colour toColour(std::int32_t argb)
{
    // The signed 32-bit value is reinterpreted bit for bit as ARGB, so negative values still map:
    // -1 gives opaque white.
    return juce::Colour(static_cast<juce::uint32>(argb));
}

void paintStrip(juce::Graphics& g, int x, int height, const std::optional<std::int32_t>& argb)
{
    if (argb.has_value())
        paintStrip(g, x, height, toColour(*argb));
}

void paintStrip(juce::Graphics& g, int x, int height, juce::Colour colour)
{
    g.setColour(colour);
    // Stops one pixel short of the cell's bottom; for H = 20 it fills rows 0 to 18.
    g.fillRect(x, 0, stripWidth, height - 1);
}

int textWidth(const juce::Graphics& g, const juce::String& text)
{
    return static_cast<int>(std::ceil(g.getCurrentFont().getStringWidthFloat(text)));
}

void paintNameAndRightText(juce::Graphics& g, const juce::String& name, int stripsWidth, int rightWidth,
                           const juce::String& rightText, int width, int height, juce::Colour textColour)
{
    g.setColour(textColour);
    // For W = 200, S = 12 and R = 30 the name gets 200 - 12 - 4 - 32 = 152 pixels from x = 14;
    // with R = 0 it gets 184.
    const int nameWidth = width - stripsWidth - 4 - (rightWidth != 0 ? rightWidth + 2 : 0);
    g.drawText(name, stripsWidth + 2, 0, nameWidth, height, juce::Justification::centredLeft, true);
    // The right-hand text is drawn only when it has both a width and some text.
    if (rightWidth != 0 && rightText.isNotEmpty())
        g.drawText(rightText, width - rightWidth - 2, 0, rightWidth, height, juce::Justification::centredLeft,
                   false);
}

void paintRatingImage(juce::Graphics& g, const juce::Image& image, int x, int height)
{
    if (image.isValid())
        g.drawImageWithin(image, x, (height - 12) / 2, ratingImageWidth, 12,
                          juce::RectanglePlacement::centred);
}

juce::Colour darkenForBuiltIn(juce::Colour colour)
{
    constexpr float factor = 0.952381f; // the float nearest to 1 / 1.05
    const auto scale = [](juce::uint8 value)
    { return static_cast<juce::uint8>(static_cast<float>(value) * factor); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()),
                        colour.getAlpha());
}

} // namespace ChooserCellLayout
