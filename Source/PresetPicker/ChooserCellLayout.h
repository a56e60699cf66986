#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

// The frame in which every chooser paints a cell of width W and height H: colour strips at the
// left (S pixels together), an optional right-hand element of width R (a text or a rating
// image), and the name between them, in the table's text colour.
namespace ChooserCellLayout
{
constexpr int stripWidth = 6;
constexpr int ratingImageWidth = 11;

juce::String fromUtf8(const std::string& text);
juce::Colour toColour(std::int32_t argb);

// A strip at x, 6 wide and H - 1 high; nothing for a missing colour.
void paintStrip(juce::Graphics& g, int x, int height, const std::optional<std::int32_t>& argb);
void paintStrip(juce::Graphics& g, int x, int height, juce::Colour colour);

// The width of a text in the current font, rounded up.
int textWidth(const juce::Graphics& g, const juce::String& text);

// The name in (S + 2, 0, W - S - 4, H), less R + 2 when R is not 0, centred left with an
// ellipsis; then the right-hand text, when given, in (W - R - 2, 0, R, H) without one.
void paintNameAndRightText(juce::Graphics& g, const juce::String& name, int stripsWidth, int rightWidth,
                           const juce::String& rightText, int width, int height, juce::Colour textColour);

// Draws a rating image into the box (x, y, 11, 12), centred and scaled to fit.
void paintRatingImage(juce::Graphics& g, const juce::Image& image, int x, int height);

// The background of built-in rows: red, green and blue each times 1/1.05, truncated.
juce::Colour darkenForBuiltIn(juce::Colour colour);
} // namespace ChooserCellLayout
