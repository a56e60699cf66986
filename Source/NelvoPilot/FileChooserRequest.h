#pragma once

#include <juce_core/juce_core.h>

// How the control bar's file chooser was opened, and what it returns: the chosen files travel as
// a list of files, never joined into one text ("|" and any other character may be part of a file
// name on Linux).
struct FileChooserRequest
{
    bool open = true;      // open (load or import) or save
    bool bank = true;      // bank files or preset files
    bool several = false;  // more than one file may be chosen
    bool loadOnly = false; // load into the wrapped plug-in instead of importing

    // The chooser's title; wrappedName is the wrapped plug-in's name.
    juce::String Title(const juce::String& wrappedName) const;
    // "*.fxb" or "*.fxp".
    juce::String Pattern() const;

    // The delay of an import job started with items: 0 (start at once) only for the quick import
    // of the wrapped plug-in's current program when that program has a name, else -1 (the user
    // starts it).
    static int StartDelay(const juce::StringArray& items, bool quick, const juce::String& currentProgramName);

    // The item that stands for the wrapped plug-in's current program, and for its internal bank.
    static constexpr const char* currentProgramItem = "%IP&";
    static constexpr const char* internalBankItem = "%IB&";
};
