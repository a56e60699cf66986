#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour that most pixels of the image have, read row by row from the top, each row from the
// left; of two colours with equal counts the one that reached that count first wins. oneColour
// tells whether the image holds a single colour. An image without pixels gives transparent black
// and oneColour false.
juce::Colour FindMostFrequentColour(const juce::Image& image, bool& oneColour);
