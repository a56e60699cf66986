/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp, throwing if
 * that fails, and on destruction removes it with all its contents, ignoring any error.
 */
#include "DbTempFolder.h"

#include <cstdlib>
#include <stdexcept>

DbTempFolder::DbTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nelvo-db-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

DbTempFolder::~DbTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
