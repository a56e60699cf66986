#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The compatibility file of a wrapped plug-in: a JSON object whose "UID" names the wrapped
// plug-in (its ID as a number, or its four-byte raw text) and whose "Compatible_UIDs" lists
// further IDs (numbers or four-byte texts) whose bank and preset files are accepted.
class CompatibilityMap
{
public:
    // Appends ownId to accepted, then, when mapFile is a regular file that names ownId, each
    // further ID of its list in order (an ID equal to ownId is skipped; elements of any other
    // type, true among them, are skipped). A file that is missing, no regular file, larger than
    // maxFileSize, unreadable, nested too deeply, no JSON object or without a matching "UID" adds
    // nothing more, and nothing is logged.
    static void Read(const juce::File& mapFile, std::int32_t ownId, std::vector<std::int32_t>& accepted);

    // The ID that a JSON value stands for: a whole number within the signed 32-bit range, or a
    // text of exactly four bytes. False for every other value.
    static bool ToUID(const juce::var& value, std::int32_t& uid);

    // The largest compatibility file that is read.
    static constexpr std::size_t maxFileSize = 1 << 20;
};
