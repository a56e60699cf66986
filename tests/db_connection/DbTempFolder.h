#pragma once

#include <filesystem>
#include <string>

// A fresh folder below the system's temporary folder, removed with everything in it.
class DbTempFolder
{
public:
    DbTempFolder();
    ~DbTempFolder();
    DbTempFolder(const DbTempFolder&) = delete;
    DbTempFolder& operator=(const DbTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};
