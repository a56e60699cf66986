/*
 * Builds a picture's path in the build's picture folder and makes the folder on each call; a
 * failure to make it is ignored here.
 */
#include "TestPictures.h"

#include <filesystem>
#include <system_error>

namespace nelvo::test
{
std::string picturePath(const std::string& name)
{
    const std::filesystem::path folder(NELVO_TEST_PICTURES_DIR);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return (folder / name).string();
}
} // namespace nelvo::test
