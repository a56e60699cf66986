#include "TempFolder.h"

TempFolder::TempFolder()
    : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("nelvo-core-services-", "", false))
{
    root.createDirectory();
}

TempFolder::~TempFolder()
{
    root.deleteRecursively(false);
}

std::set<std::string> TempFolder::Tree() const
{
    std::set<std::string> tree;

    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*",
                                                           juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        auto relative = file.getRelativePathFrom(root).toStdString();

        if (entry.isDirectory())
        {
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
