#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The most lines of a text that a control lays out, however high it is (the bar's controls show
// one, 16 pixels high by default).
constexpr int maxControlTextLines = 64;

// The one painter of the image buttons and labels: background, image (cut, not scaled), borders,
// mouse-state overlay and text, inside the rectangle that the borders leave; of a text of several
// lines only those that the height shows. Note the order of the sides: top, bottom, left, right.
void PaintControlEx(juce::Graphics& g, juce::Component& component, const juce::Image& image,
                    const juce::String& text, const juce::Font& font, int textColourId, int justification,
                    const juce::BorderSize<int>& gaps, int backgroundColourId, int borderColourId,
                    std::int8_t allSides, std::int8_t top, std::int8_t bottom, std::int8_t left,
                    std::int8_t right);

// The rectangle that the borders leave (the same rule that PaintControlEx follows).
juce::Rectangle<int> GetControlExInnerArea(int width, int height, std::int8_t allSides, std::int8_t top,
                                           std::int8_t bottom, std::int8_t left, std::int8_t right);
