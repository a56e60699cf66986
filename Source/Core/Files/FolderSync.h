#pragma once

#include <string>

// Makes the creations, renames and deletions made in a folder last a power cut: until its folder
// is synced, a file system may lose any of them, or keep a later one and lose an earlier one.
namespace FolderSync
{
// Syncs an open folder: 0, or -1 with errno (an interrupted sync is tried again). A file system
// that cannot sync a folder (some FUSE and network file systems) answers EINVAL.
int Sync(int folderFd);

// Opens and syncs the folder that holds path ("." for a bare name): whether it was synced.
bool SyncFolderOf(const std::string& path);
} // namespace FolderSync
