#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// The local settings file: a set of values kept in JUCE's compressed binary properties format and
// saved a while after each change, as JUCE's properties file does. Unlike JUCE's, it never reads
// the file itself: its values come from bytes that were read and checked before (Load), so what
// is parsed is exactly what was checked, whatever lies at the path by then.
class LocalSettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    // No values yet, and valid (as for a file that does not exist). doNotSave: nothing is written.
    LocalSettingsFile(const juce::File& file, int millisecondsBeforeSaving, bool doNotSave);
    // Saves pending changes.
    ~LocalSettingsFile() override;

    // The values of bytes in any form of JUCE's properties file, parsed within the bounds of
    // OutsideTextParser; they replace none already set. Refused: false and nothing set (the bytes
    // exceed those bounds). Otherwise true, and isValidFile tells whether the bytes were a
    // properties file.
    bool Load(const juce::MemoryBlock& bytes);

    bool isValidFile() const noexcept { return loadedOk; }
    const juce::File& getFile() const noexcept { return file; }

    bool saveIfNeeded();
    // Writes the values beside the file and renames that over it; true when the file holds them.
    // When the writing fails, the file keeps what it held; that, or a folder that could not be
    // synced after the rename, is told in a warning for instance.
    bool save();
    bool needsToBeSaved() const;
    void setNeedsToBeSaved(bool needed);

    // The largest file that is read, and so written: the file holds a few dozen short values.
    static constexpr std::size_t maxFileSize = 1u << 20;

    // The plug-in instance whose log tells of a failed save.
    std::uint16_t instance = 0;

private:
    void propertyChanged() override;
    void timerCallback() override;

    const juce::File file;
    const int millisecondsBeforeSaving;
    const bool doNotSave;
    bool loadedOk = true;
    bool needsWriting = false;
};
