#pragma once

#include <juce_core/juce_core.h>

// The version texts of a build.
struct SVersionTexts
{
    juce::String fullVersionName; // e.g. "Nelvotrix-QZ-64-R-Release-11-1.0.1.777"
    juce::String rights;          // the rights line of the about page
    juce::String version;         // "1.0.1.777"
};
