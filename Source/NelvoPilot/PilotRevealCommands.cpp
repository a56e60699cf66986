/*
 * Maps each reveal command id to a folder and opens it. File-based commands take the parent folder
 * of a file in SFiles, which FromFilesUsed fills from FilesUsed. The last-used bank and preset
 * folders are read from the local settings on each call. Perform passes FolderFor's result to
 * DesktopOpener::OpenFolder.
 */
#include "PilotRevealCommands.h"

#include "CSettings.h"
#include "DesktopOpener.h"
#include "FilesUsed.h"
#include "PilotCommands.h"

namespace
{

// An empty File stays empty rather than being asked for a parent, so a command without a file
// yields no folder.
juce::File ParentOf(const juce::File& file)
{
    return file == juce::File() ? juce::File() : file.getParentDirectory();
}

} // namespace

juce::File PilotRevealCommands::LastUsedFolder(CSettings* settings, bool bank)
{
    if (settings == nullptr)
        return {};
    // When there is no local settings store or the key is out of range, stored stays empty and
    // GetLRUDirectory is given that empty string.
    const std::size_t key = bank ? CSettings::LRUBD : CSettings::LRUPD;
    juce::String stored;
    if (settings->localSettings != nullptr && key < settings->localKeys.size())
        stored = settings->localSettings->getValue(settings->localKeys[key].toString());
    juce::File folder;
    settings->GetLRUDirectory(folder, stored, bank ? 1 : 0);
    return folder;
}

PilotRevealCommands::SFiles PilotRevealCommands::FromFilesUsed(const FilesUsed& filesUsed)
{
    return SFiles{filesUsed.GetPresetsFile(),        filesUsed.GetLayoutFile(),
                  filesUsed.GetWrappedDllFile(),     filesUsed.GetLocalSettingsFile(),
                  filesUsed.GetGlobalSettingsFile(), filesUsed.GetLogFile()};
}

juce::File PilotRevealCommands::FolderFor(int id, const SFiles& files, CSettings* settings)
{
    switch (id)
    {
        case PilotCommands::RevealPresets: return ParentOf(files.presets);
        case PilotCommands::RevealGUIXML: return ParentOf(files.layout);
        case PilotCommands::RevealWrappedVST: return ParentOf(files.wrappedPlugin);
        case PilotCommands::RevealDirectoryLRUBank: return LastUsedFolder(settings, true);
        case PilotCommands::RevealDirectoryLRUPreset: return LastUsedFolder(settings, false);
        case PilotCommands::RevealLocalSettings: return ParentOf(files.localSettings);
        case PilotCommands::RevealGlobalSettings: return ParentOf(files.globalSettings);
        case PilotCommands::RevealLog: return ParentOf(files.log);
        default: return {};
    }
}

bool PilotRevealCommands::Perform(int id, const SFiles& files, CSettings* settings)
{
    return DesktopOpener::OpenFolder(FolderFor(id, files, settings));
}
