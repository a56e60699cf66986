#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// What a host sees of the wrapped plug-in, remembered in the local settings at each successful
// start so that an instance whose plug-in has gone missing can still present it (and keep what
// the host stores for it) until the plug-in is back.
struct SWrappedIdentity
{
    std::int32_t uniqueId = 0;
    std::int32_t version = 0;
    std::int32_t numPrograms = 0;
    std::int32_t numParameters = 0;
    std::int32_t numInputs = 0;
    std::int32_t numOutputs = 0;
    std::int32_t flags = 0; // the AEffect flags as the host sees them
    // The programs' names, from the first on: at most maxProgramNames, each cut to what a host
    // reads of a program name (maxProgramNameBytes of UTF-8).
    juce::StringArray programNames;
    // The parameters' names, from the first on: at most maxParameterNames, each cut to what the
    // shell gives a host of a parameter name (maxParameterNameBytes of UTF-8).
    juce::StringArray parameterNames;

    static constexpr int maxProgramNames = 1024;
    static constexpr int maxProgramNameBytes = 24;
    static constexpr int maxParameterNames = 1024;
    static constexpr int maxParameterNameBytes = 32;
    // A name as it is remembered: cut to maxBytes, between two characters.
    static juce::String CutName(const juce::String& name, int maxBytes);

    // The counts and flags: seven decimal numbers in the order above, separated by single spaces.
    juce::String ToText() const;
    // Nothing for a text that is not exactly that form or holds counts no plug-in has.
    static std::optional<SWrappedIdentity> FromText(const juce::String& text);

    // At most maxNames names, each cut to maxBytes, as one text of printable characters.
    static juce::String NamesToText(const juce::StringArray& names, int maxNames, int maxBytes);
    // The names in such a text, bounded alike; none for a text of another form.
    static juce::StringArray NamesFromText(const juce::String& text, int maxNames, int maxBytes);

    bool operator==(const SWrappedIdentity&) const = default;
};
