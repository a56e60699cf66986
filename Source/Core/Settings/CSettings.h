#pragma once

#include "GlobalSettings.h"
#include "LocalSettingsFile.h"
#include "SWrappedIdentity.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// The settings of one plug-in instance: the local settings file of its wrapper (last-used folders,
// the preset picker's filter heights and the "Id" of the wrapped plug-in), the default folder for
// file dialogs and the global settings. A user of a key checks that localKeys holds its index and
// that localSettings exists; otherwise it reads the default and writes nothing.
class CSettings
{
public:
    // Indexes into localKeys.
    enum LocalKey : std::size_t
    {
        LRUBD = 0, // last bank folder, relative to defaultFolder
        LRUPD = 1, // last preset folder, relative to defaultFolder
        PPMPW = 2, // unused
        PPLPW = 3, // unused
        PPRPW = 4, // unused
        FTGH = 5,  // picker filter heights in pixels
        FTPH = 6,
        FRPH = 7,
        FSPH = 8,
        FBAPH = 9
    };

    CSettings();
    // Deletes the local settings file object, which saves pending changes.
    ~CSettings();

    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Opens the local settings file (replacing any earlier one) and tells whether it belongs to the
    // wrapped plug-in of that descriptive name. A file that cannot be read gives false; a file
    // without "Id", or no file yet, is given the name (saved one second later) and gives true.
    // A file that is refused on reading (no regular file, larger than 1 MiB packed or unpacked, a
    // text nested too deeply for JUCE's XML parser, or no properties file at all: damaged, as is
    // a compressed stream that is cut or fails its checksum, or a binary form that does not hold
    // the values its count tells or holds more after them) gives false and is left alone, never
    // written over: the values are then kept in memory only, and a warning tells so. A failed save
    // is logged for instance.
    bool OpenLocalSettings(const juce::File& path, const juce::String& descriptiveName,
                           std::uint16_t instance = 0);

    // Remembers what the host sees of the wrapped plug-in (keys "WrappedIdentity",
    // "WrappedProgramNames" and "WrappedParameterNames") in the open local settings file; nothing
    // without one.
    void StoreWrappedIdentity(const SWrappedIdentity& identity);
    // The identity remembered in a local settings file; nothing when the file cannot be read or
    // holds none. The file is only read.
    static std::optional<SWrappedIdentity> ReadWrappedIdentity(const juce::File& path);

    // The folder for a bank (bankFlag 1) or preset (bankFlag 0) file dialog: the requested folder
    // (a stored value, relative to defaultFolder) when it exists and is not the default folder,
    // else the last folder of the other kind, else the default folder; a fall-back is stored
    // under the own key.
    void GetLRUDirectory(juce::File& result, const juce::String& requested, int bankFlag);

    // Loads the global settings once, setting the attempted, failed and older flags.
    bool LoadGlobalSettings();

    std::vector<juce::Identifier> localKeys;
    juce::Identifier idKey;
    std::unique_ptr<LocalSettingsFile> localSettings;
    juce::File defaultFolder; // the wrapped plug-in's folder; none without one
    Nelvo::GlobalSettings globalSettings;
    bool globalSettingsLoadAttempted = false;
    bool globalSettingsLoadFailed = false;
    bool globalSettingsOlder = false;

private:
    // The local settings file for path; none when an existing file there is refused (also one
    // that is no properties file).
    static std::unique_ptr<LocalSettingsFile> OpenLocalSettingsFile(const juce::File& path, bool readOnly);
    juce::File Resolve(const juce::String& folderText) const;
    juce::String ReadKey(std::size_t index) const;
    void WriteKey(std::size_t index, const juce::String& value);
};
