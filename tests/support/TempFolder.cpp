/*
 * Makes a folder of its own with mkdtemp, writes and reads files in it, lists what lies below it,
 * and removes all of it when the object goes. When mkdtemp fails the path stays empty, and the
 * destructor then removes nothing.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace nelvo::test
{
TempFolder::TempFolder()
{
    std::error_code error;
    // mkdtemp replaces the six X's in place, so the pattern must be a mutable string. If the
    // temporary folder cannot be looked up, the error leaves an empty path, and the pattern
    // becomes a relative name.
    auto pattern = (std::filesystem::temp_directory_path(error) / "nelvo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        folder = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const auto path = file(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::set<std::string> TempFolder::tree() const
{
    const auto top = root();
    std::set<std::string> tree;
    for (const auto& entry : juce::RangedDirectoryIterator(top, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto relative = file.getRelativePathFrom(top).toStdString();
        if (entry.isDirectory())
        {
            // A folder is listed only when it holds nothing; a folder with contents shows through
            // the paths of the files below it.
            if (file.getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
                tree.insert(relative + "/");
        }
        else
            tree.insert(relative);
    }
    return tree;
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
} // namespace nelvo::test
