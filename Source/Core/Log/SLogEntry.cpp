/*
 * Builds log entries, names their levels and cuts source paths down to file names.
 */
#include "SLogEntry.h"

#include <chrono>

SLogEntry::SLogEntry(std::uint16_t instance_, const char* text_, std::uint8_t level_, const char* sourcePath,
                     std::int32_t line_)
    : instance(instance_),
      level(level_),
      text(text_ != nullptr ? juce::String::fromUTF8(text_) : juce::String()),
      time(std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count()),
      file(FileNameOf(sourcePath)),
      line(line_)
{
}

juce::String SLogEntry::GetTypeAsString(int level)
{
    switch (level)
    {
        case Debug: return "Debug";
        case Verbose: return "Verbose";
        case Info: return "Info";
        case Warning: return "Warning";
        case Error: return "Error";
        case InternalError: return "InternalError";
        default: break;
    }
    // An unknown value such as 25 gives a text ending in 25 rather than failing.
    return "GetTypeAsString not implemented for Type with value " + juce::String(level);
}

juce::String SLogEntry::FileNameOf(const char* sourcePath)
{
    if (sourcePath == nullptr)
        return {};
    // For example, "src/Core/Log.cpp" becomes "src\Core\Log.cpp" and then "Log.cpp". A path
    // without any separator comes back whole, because fromLastOccurrenceOf returns the whole
    // string when the separator is absent.
    const auto path = juce::String::fromUTF8(sourcePath).replaceCharacter('/', '\\');
    return path.fromLastOccurrenceOf("\\", false, false);
}
