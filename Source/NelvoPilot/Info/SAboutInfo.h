#pragma once

#include "SWrappedVSTInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

class CBuildInfo;

// What the information dialog's Details and About pages are built from; the control bar fills it.
struct SAboutInfo
{
    juce::PluginDescription wrappedDescription;
    juce::PluginDescription ownDescription;
    SWrappedVSTInfo wrappedInfo;
    const CBuildInfo* buildInfo = nullptr;
    std::int64_t dbVersion = 0;       // of the open presets file
    std::int64_t expectedVersion = 11; // the schema version this program writes
};
