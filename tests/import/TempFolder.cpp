/*
 * Makes a folder under the temporary folder for each object, named by process ID and a counter,
 * clears any leftover of that name, writes files into it, and removes it with its content on
 * destruction, ignoring errors.
 */
#include "TempFolder.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace
{
// Atomic, so folders made on different threads get different numbers.
std::atomic<int> counter{0};
}

TempFolder::TempFolder()
    : folder(std::filesystem::temp_directory_path()
             / ("nelvo_import_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    const auto file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}
