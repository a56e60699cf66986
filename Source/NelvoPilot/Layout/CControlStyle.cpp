/*
 * Builds a control style with the default font: sans-serif, 14 high, plain or bold, at normal
 * width and with no extra kerning. The remaining fields keep their declared defaults.
 */
#include "CControlStyle.h"

CControlStyle::CControlStyle(juce::BorderSize<int> g, const juce::String& t, int j, juce::Colour colour,
                             bool bold)
    : text(t),
      textColour(colour),
      font(DefaultFont(bold)),
      justification(j),
      gaps(g)
{
}

juce::Font CControlStyle::DefaultFont(bool bold)
{
    juce::Font font(juce::Font::getDefaultSansSerifFontName(), 14.0f,
                    bold ? juce::Font::bold : juce::Font::plain);
    font.setHorizontalScale(1.0f);
    font.setExtraKerningFactor(0.0f);
    return font;
}
