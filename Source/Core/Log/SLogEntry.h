#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// One log entry: who logged it, how severe it is, the text, when, and from where in the source.
struct SLogEntry
{
    enum Type : std::uint8_t
    {
        Debug = 10,
        Verbose = 20,
        Info = 30,
        Warning = 40,
        Error = 50,
        InternalError = 60
    };

    // Stamps the current time. text is NUL-terminated UTF-8 (null means empty); sourcePath is
    // reduced to its last component (null or empty means no file); line -1 means no line.
    SLogEntry(std::uint16_t instance, const char* text, std::uint8_t level, const char* sourcePath = nullptr,
              std::int32_t line = -1);

    // The name of a level: "Debug" ... "InternalError", or a text naming the unknown value.
    static juce::String GetTypeAsString(int level);

    // The last component of a source path; forward slashes count as backslashes.
    static juce::String FileNameOf(const char* sourcePath);

    std::uint16_t instance;
    std::uint8_t level;
    juce::String text;
    std::int64_t time; // milliseconds since 1970-01-01 UTC
    juce::String file;
    std::int32_t line;
};
