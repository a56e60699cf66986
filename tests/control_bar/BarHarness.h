#pragma once

#include "CLogData.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "FilesUsed.h"
#include "JuceHost.h"
#include "NelvoPilot.h"
#include "SWrappedVSTInfo.h"
#include "TempFolder.h"

#include <memory>

// What a processor gives its control bar, around a fixture plug-in copied into a temporary folder
// (or nothing wrapped): file locations there, an in-memory log registered for the instance, the
// options, the filter state and the attention store.
class BarHarness
{
public:
    BarHarness(std::uint16_t instance, const char* pluginPath);
    ~BarHarness();

    std::unique_ptr<NelvoPilot> MakeBar();
    // Has the bar open its presets file and runs the messages until that opening, which runs on
    // a thread of its own, has been handed over to the bar; false when it did not end in time.
    bool InitPresetsFile(NelvoPilot& bar);
    // Opens the bar's presets file as a new one (current user, built-in tag groups and tags) and
    // tells the bar.
    void OpenPresetsFile(NelvoPilot& bar);
    // Adds a preset with parameter values (and tags) to the bar's presets file; returns its ID.
    long long AddPreset(NelvoPilot& bar, const std::string& name, float value,
                        const std::vector<long long>& tagIds = {});
    // The texts of the log's records at or above a level.
    std::vector<std::string> Logged(std::uint8_t level) const;

    const std::uint16_t instance;
    nelvo::test::JuceHost host;
    nelvo::test::TempFolder folder;
    std::unique_ptr<FilesUsed> files;
    std::unique_ptr<Nelvo::CLogData> log;
    COptions options;
    CPresetFilter filter;
    std::unique_ptr<juce::AudioPluginInstance> wrapped;
    juce::PluginDescription description;
    SWrappedVSTInfo info;
    std::int64_t shownLogEntries = 0;
    bool errorBlinkState = false;
    juce::Component editor;
};
