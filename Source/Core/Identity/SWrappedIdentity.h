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

    // Seven decimal numbers in the order above, separated by single spaces.
    juce::String ToText() const;
    // Nothing for a text that is not exactly that form or holds counts no plug-in has.
    static std::optional<SWrappedIdentity> FromText(const juce::String& text);

    bool operator==(const SWrappedIdentity&) const = default;
};
