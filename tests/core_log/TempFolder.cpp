/*
 * Creates a uniquely named folder under the system temporary folder and removes it, with its
 * contents, on destruction; it also reads a whole file into a string.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder()
{
    auto pattern = (std::filesystem::temp_directory_path() / "nelvo-log-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern then holds the created name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code form keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
