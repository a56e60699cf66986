#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

// How one control of the bar looks and where it sits.
class CControlStyle
{
public:
    enum Side
    {
        top = 0,
        bottom = 1,
        left = 2,
        right = 3
    };

    CControlStyle(juce::BorderSize<int> gaps, const juce::String& text, int justification,
                  juce::Colour textColour, bool bold);

    bool operator==(const CControlStyle&) const = default;

    // The font every style starts with: the default typeface, 14 high, plain or bold.
    static juce::Font DefaultFont(bool bold);

    // The longest text a style holds: more than a control shows (one as wide as a screen holds
    // about a thousand characters of a legible font). Its controls lay out their whole text at
    // every paint.
    static constexpr int maxTextLength = 1024;

    bool visible = true;
    juce::Rectangle<int> bounds;
    juce::Colour backgroundColour{0xFFFFFFFF};
    juce::String text;
    juce::Colour textColour;
    juce::Font font;
    int justification;
    juce::BorderSize<int> gaps;
    std::int8_t borderThickness = 0;
    juce::Colour borderColour{0xFF000000};
    // Thicknesses of the top, bottom, left and right edges; -1 uses borderThickness.
    std::array<std::int8_t, 4> sideBorders{-1, -1, -1, -1};
};
