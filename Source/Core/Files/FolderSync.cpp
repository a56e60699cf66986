/*
 * Syncs a path's parent folder: SyncFolderOf opens it read-only and passes it to Sync, which
 * retries fsync on EINTR unless a test seam answers instead.
 */
#include "FolderSync.h"

#include "TestSeams.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace FolderSync
{
int Sync(int folderFd)
{
    if (auto* seam = TestSeams::syncFolder.Get())
        return seam(folderFd);
    int result = 0;
    do
        result = ::fsync(folderFd);
    while (result != 0 && errno == EINTR);
    return result;
}

bool SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = Sync(fd) == 0;
    // Saved across close so that a caller sees the sync's errno, not close's.
    const int cause = errno;
    ::close(fd);
    errno = cause;
    return synced;
}
} // namespace FolderSync
