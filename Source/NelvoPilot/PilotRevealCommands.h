#pragma once

#include <juce_core/juce_core.h>

class CSettings;
class FilesUsed;

// The reveal commands of the control bar (presets file, layout file, wrapped plug-in, last bank
// and preset folders, local and global settings files, log file): which folder each opens in the
// desktop's file manager.
class PilotRevealCommands
{
public:
    // The files the commands show.
    struct SFiles
    {
        juce::File presets;
        juce::File layout;
        juce::File wrappedPlugin;
        juce::File localSettings;
        juce::File globalSettings; // none while no place is assigned to it
        juce::File log;
    };
    static SFiles FromFilesUsed(const FilesUsed& filesUsed);

    // The folder that command id opens: the folder holding its file, or for the last-used bank and
    // preset folders the folder the file choosers would start in (read from the local settings
    // now). None for a command without a file, or an id that is not a reveal command.
    static juce::File FolderFor(int id, const SFiles& files, CSettings* settings);

    // The folder the file choosers of banks (bank) or presets start in: the last-used one of the
    // local settings when it still exists, else a fall-back (read now).
    static juce::File LastUsedFolder(CSettings* settings, bool bank);

    // Opens that folder when it exists. False when there is none or nothing could be started.
    static bool Perform(int id, const SFiles& files, CSettings* settings);
};
