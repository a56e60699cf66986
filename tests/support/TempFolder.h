// A fresh folder of a test's own below the system's temporary folder (made atomically, so that
// tests and processes running side by side never share one), removed with everything in it at
// the end.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace nelvo::test
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    // The path of a name (or relative path) in the folder.
    std::string file(const std::string& name) const { return (folder / name).string(); }
    // The same as a juce::File.
    juce::File root() const { return juce::File(folder.string()); }
    juce::File operator/(const juce::String& relative) const { return root().getChildFile(relative); }

    // Writes the bytes to the name in the folder and returns its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    // Every file below the folder ("a/b.txt") and every empty folder ("a/c/"), relative to it.
    std::set<std::string> tree() const;

private:
    std::filesystem::path folder;
};

// The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
} // namespace nelvo::test
