#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The one painter of the image buttons and labels: background, image (cut, not scaled), borders,
// mouse-state overlay and text, inside the rectangle that the borders leave. Note the order of the
// sides: top, bottom, left, right.
void PaintControlEx(juce::Graphics& g, juce::Component& component, const juce::Image& image,
                    const juce::String& text, const juce::Font& font, int textColourId, int justification,
                    const juce::BorderSize<int>& gaps, int backgroundColourId, int borderColourId,
                    std::int8_t allSides, std::int8_t top, std::int8_t bottom, std::int8_t left,
                    std::int8_t right);

// The rectangle that the borders leave (the same rule that PaintControlEx follows).
juce::Rectangle<int> GetControlExInnerArea(int width, int height, std::int8_t allSides, std::int8_t top,
                                           std::int8_t bottom, std::int8_t left, std::int8_t right);
