/*
 * Makes a uniquely named folder under the system temporary folder, removes it and its contents on
 * destruction, and lists its contents as relative paths for comparison.
 */
#include "TempFolder.h"

#include <stdlib.h>

namespace
{
// mkdtemp creates the folder atomically, so test processes running in parallel never share one.
juce::File MakeUniqueFolder()
{
    auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("nelvo-core-services-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern then holds the real
    // path; on failure the root is a default juce::File.
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return juce::File(pattern);
}
}

TempFolder::TempFolder() : root(MakeUniqueFolder()) {}

TempFolder::~TempFolder()
{
    root.deleteRecursively(false);
}

std::set<std::string> TempFolder::Tree() const
{
    std::set<std::string> tree;

    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        auto relative = file.getRelativePathFrom(root).toStdString();

        if (entry.isDirectory())
        {
            // Non-empty folders already show through their files' paths, so only empty ones are
            // listed, marked by a trailing slash.
            if (file.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
                tree.insert(relative + "/");
        }
        else
        {
            tree.insert(relative);
        }
    }

    return tree;
}
