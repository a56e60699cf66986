#pragma once

#include <juce_core/juce_core.h>

// The folders outside the wrapper's own folder that the file locations depend on: the user's
// documents and application-data folders (the maker folders are made inside them) and the system
// folders that never hold data files. The defaults are the real ones; tests give temporary ones.
struct FilesUsedRoots
{
    juce::File documents;
    juce::File applicationData;
    // A folder equal to one of these, or lying below one (compared by path components), is refused
    // as a data folder; so is the root "/" itself.
    juce::StringArray refusedFolders;

    static FilesUsedRoots System()
    {
        return {juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
                juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory),
                {"/usr", "/opt", "/lib", "/lib32", "/lib64", "/bin", "/sbin", "/etc"}};
    }
};
