#pragma once

#include "WholeFileWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// Saving the wrapped plug-in's bank or current program as a VST 2 bank (".fxb") or preset
// (".fxp") file, and the file names offered for it. Message thread only.
class BankOrPresetFileSaver
{
public:
    // The nine characters that a file name built from a program or plug-in name never keeps.
    static const juce::StringArray gInvalidFileNameChars;

    // name with each character of gInvalidFileNameChars and each control character replaced by
    // "_" and its leading dots removed (a name of dots only becomes "_").
    static juce::String CleanFileName(const juce::String& name);

    // path with ".fxb" (bank) or ".fxp" (preset) appended, unless it ends with that extension
    // (in any case) already. File choosers of Linux do not add it.
    static juce::String WithExtension(const juce::String& path, bool bank);

    // The file offered for saving a bank: "My " + the wrapped plug-in's name + " bank.fxb" in the
    // last bank folder.
    static juce::File DefaultBankFile(const juce::File& lastBankFolder, const juce::String& wrappedName);
    // The file offered for saving a preset: the preset display's text (the current program's name
    // when that is empty) + ".fxp", in the last preset folder when one is known.
    static juce::String DefaultPresetPath(const juce::String& lastPresetFolder,
                                          const juce::String& displayText, const juce::String& programName);

    // Saves the wrapped plug-in's bank (bank) or current program to path (".fxb"/".fxp" added when
    // missing; a preset first names the current program after the file). The file is written
    // beside the target under a temporary name and then put in its place in one step, so an
    // existing file stays whole until the new one is complete. Logs the outcome under instance;
    // true when the file holds the data, also when its folder could not be synced afterwards (a
    // warning says so); false without a message when nothing is wrapped or the path is empty.
    static bool Save(std::uint16_t instance, juce::AudioPluginInstance* wrapped, const juce::String& path,
                     bool bank);

    // Why writing a file failed.
    enum class WriteFailure
    {
        None,
        CannotOpen,   // no temporary file could be made beside the target
        CannotWrite,  // the data could not be written
        CannotReplace // something at the target is in the way and cannot be replaced
    };
    // Writes data to target through a temporary sibling file and a rename. An empty folder at the
    // target is removed first; any other thing there is replaced only by the rename. outcome and
    // error receive what the writer reported (None: Replaced, or FolderNotSynced: the file holds
    // the data, its folder not synced).
    static WriteFailure WriteReplacing(const juce::File& target, const juce::MemoryBlock& data,
                                       WholeFileWriter::Outcome& outcome, int& error);
};
