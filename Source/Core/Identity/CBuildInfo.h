#pragma once

#include "SVersionTexts.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// How and where this build runs: owned by each plug-in instance.
class CBuildInfo
{
public:
    enum ReleaseType : std::uint8_t
    {
        Internal = 0,
        Alpha = 1,
        Beta = 2,
        Demo = 3,
        Release = 4
    };

    // Fills every field; a name the platform cannot deliver stays empty.
    CBuildInfo();

    // The letter of a release type: "I", "A", "B", "D", "R", or "U" for any other value.
    static char ReleaseLetter(int releaseType);

    ReleaseType releaseType;
    juce::Time buildTime;
    juce::String bitness;       // "64" or "32", from the build
    juce::String configuration; // "Release"
    juce::String computerName;  // at most 127 characters
    juce::String userName;
    juce::String userRegion; // two-letter country code
    SVersionTexts versionTexts;
    std::int32_t versionCode;
    std::uint8_t buildByte;
    std::uint8_t secondBuildByte;
};

// The build time from the compiler's date text ("Jul  3 2023") and time text ("14:03:07"), taken
// as local time. A month name not among "Jan" to "Dec" gives January; a missing number counts 0.
juce::Time MakeBuildTime(const char* dateText, const char* timeText);

// The time this library was built, made when it is loaded.
extern const juce::Time gBuildTime;
