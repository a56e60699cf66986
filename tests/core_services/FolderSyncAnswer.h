// The sync of a folder after a whole file's rename, answered by the test.
#pragma once

#include "TestSeams.h"

#include <cerrno>
#include <string>

namespace nelvo::test
{
// While it lives, each sync of a folder after a whole file's rename answers with error: 0 (synced),
// or failed with that errno.
class FolderSyncAnswer
{
public:
    FolderSyncAnswer() { current = this; }
    ~FolderSyncAnswer() { current = nullptr; }
    FolderSyncAnswer(const FolderSyncAnswer&) = delete;
    FolderSyncAnswer& operator=(const FolderSyncAnswer&) = delete;

    int error = 0;

private:
    static int Answer(int)
    {
        errno = current->error;
        return current->error == 0 ? 0 : -1;
    }
    static inline FolderSyncAnswer* current = nullptr;
    const TestSeam<int(int)>::Scoped seam{TestSeams::syncFolder, &Answer};
};

// What follows the file's name in the warning of a write whose folder could not be synced (EIO).
inline const std::string folderNotSyncedWithEio =
    "was written, but its folder could not be synced (Input/output error), so a power cut may still undo the "
    "write.";
} // namespace nelvo::test
