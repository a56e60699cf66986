#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <string>

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& Root() const { return root; }
    juce::File operator/(const juce::String& relative) const { return root.getChildFile(relative); }

    // Every file below the root ("a/b.txt") and every empty folder ("a/c/"), relative to the root.
    std::set<std::string> Tree() const;

private:
    juce::File root;
};
