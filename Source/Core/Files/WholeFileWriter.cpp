#include "WholeFileWriter.h"

#include "AdvisoryLock.h"
#include "FileSizeLimit.h"
#include "FolderSync.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char namePrefix[] = ".nelvotrix-";
constexpr char nameSuffix[] = ".tmp";
constexpr std::size_t nameDigits = 16;
constexpr std::size_t prefixLength = sizeof(namePrefix) - 1;
constexpr std::size_t suffixLength = sizeof(nameSuffix) - 1;

// The byte of a new file that its writer holds locked until the rename.
constexpr off_t lockedByte = 0;

bool IsNewFileName(const char* name)
{
    if (std::strlen(name) != prefixLength + nameDigits + suffixLength
        || std::strncmp(name, namePrefix, prefixLength) != 0
        || std::strcmp(name + prefixLength + nameDigits, nameSuffix) != 0)
        return false;
    for (std::size_t i = prefixLength; i < prefixLength + nameDigits; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A regular file of ours with one name; never a link, never another user's.
bool MayBeOurs(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// Removes the new file of an earlier write that ended before its rename (a crash, a kill): it is
// ours by its name and its owner, and no writer holds it. A writer that made it just now takes
// its lock only after this has let go, and then sees that it has no name any more.
void RemoveLeftover(int folderFd, const char* name)
{
    struct stat byName
    {
    };
    if (::fstatat(folderFd, name, &byName, AT_SYMLINK_NOFOLLOW) != 0 || !MayBeOurs(byName))
        return;
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) == 0 && SameFile(opened, byName) && MayBeOurs(opened)
        && AdvisoryLock::TryLock(fd, lockedByte, AdvisoryLock::Kind::Shared)
        && ::fstatat(folderFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, byName))
        ::unlinkat(folderFd, name, 0);
    ::close(fd);
}

void RemoveLeftovers(int folderFd)
{
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr)
    {
        ::close(listFd);
        return;
    }
    int scanned = 0;
    while (const dirent* entry = ::readdir(folder))
    {
        if (++scanned > WholeFileWriter::maxScannedEntries)
            break;
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsNewFileName(entry->d_name))
            RemoveLeftover(folderFd, entry->d_name);
    }
    ::closedir(folder);
}

// The mode a new file is made with (less the umask): group and others get no more of it than the
// file it replaces gives them, so that while it is written its content is open to no one who may
// not read the file afterwards.
mode_t CreationMode(int folderFd, const char* targetName)
{
    struct stat target
    {
    };
    if (::fstatat(folderFd, targetName, &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(target.st_mode))
        return (target.st_mode & 0066) | 0600;
    return 0666;
}

// A new file in the folder, open for writing and locked; -1 when none can be made.
int CreateNewFile(int folderFd, mode_t mode, std::string& name)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        name = namePrefix
               + juce::String::toHexString(random.nextInt64()).paddedLeft('0', static_cast<int>(nameDigits)).toStdString()
               + nameSuffix;
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A file system without locks leaves it unlocked; then no writer removes it either.
        AdvisoryLock::Lock(fd, lockedByte, AdvisoryLock::Kind::Exclusive, std::chrono::milliseconds(1000));
        struct stat status
        {
        };
        if (::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        // Taken for a leftover and removed before the lock was held.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the mode, owner and group of the regular file it replaces; a new file keeps
// the mode it was made with (0666 less the umask). An owner that this process may not give keeps
// the file ours (and without set-ID bits); false only when the mode cannot be set.
bool TakeAttributesOf(int fd, int folderFd, const char* targetName)
{
    struct stat target
    {
    };
    struct stat made
    {
    };
    if (::fstatat(folderFd, targetName, &target, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(target.st_mode)
        || ::fstat(fd, &made) != 0)
        return true;
    mode_t mode = target.st_mode & 07777;
    if (target.st_uid != made.st_uid || target.st_gid != made.st_gid)
    {
        if (::fchown(fd, target.st_uid, target.st_gid) != 0)
        {
            (void)!::fchown(fd, static_cast<uid_t>(-1), target.st_gid);
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        }
    }
    return ::fchmod(fd, mode) == 0;
}

// The system's own words for an error number, as errno describes it.
juce::String ErrorText(int error)
{
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? juce::String(text) : "error " + juce::String(error);
}

} // namespace

WholeFileWriter::Outcome WholeFileWriter::Write(const juce::File& file, const void* data, std::size_t size,
                                                int* error)
{
    const auto fail = [error](Outcome outcome, int cause)
    {
        if (error != nullptr)
            *error = cause;
        return outcome;
    };
    // Beyond the file-size limit the system would end the process (SIGXFSZ): nothing is made.
    if (!FileSizeLimit::Allows(size))
        return fail(Outcome::CannotWrite, EFBIG);

    const std::string targetName = file.getFileName().toStdString();
    // A folder that may be written but not read (mode 0333) is reached by path alone: the file is
    // replaced as in any other folder, but the folder can be neither listed nor synced (as SQLite,
    // which skips the sync of a folder it cannot open).
    const std::string folder = file.getParentDirectory().getFullPathName().toStdString();
    bool folderReadable = true;
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 && errno == EACCES)
    {
        folderReadable = false;
        folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (folderFd < 0)
        return fail(Outcome::CannotOpen, errno);

    if (folderReadable)
        RemoveLeftovers(folderFd);
    std::string newName;
    const int fd = CreateNewFile(folderFd, CreationMode(folderFd, targetName.c_str()), newName);
    if (fd < 0)
    {
        const int cause = errno;
        ::close(folderFd);
        return fail(Outcome::CannotOpen, cause);
    }

    Outcome outcome = Outcome::Replaced;
    int cause = 0;
    if (!FileSizeLimit::WriteAll(fd, data, size) || !TakeAttributesOf(fd, folderFd, targetName.c_str())
        || ::fsync(fd) != 0)
    {
        outcome = Outcome::CannotWrite;
        cause = errno;
    }
    else if (::renameat(folderFd, newName.c_str(), folderFd, targetName.c_str()) != 0)
    {
        outcome = Outcome::CannotRename;
        cause = errno;
    }
    // A folder that its file system cannot sync (EINVAL: some FUSE and network file systems)
    // keeps the rename as well as that system keeps any: SQLite, too, goes on there.
    else if (folderReadable && FolderSync::Sync(folderFd) != 0 && errno != EINVAL)
    {
        outcome = Outcome::FolderNotSynced;
        cause = errno;
    }
    if (outcome == Outcome::CannotWrite || outcome == Outcome::CannotRename)
        ::unlinkat(folderFd, newName.c_str(), 0);
    // Closed only now: until its rename, the lock keeps other writers from taking it for a leftover.
    ::close(fd);
    ::close(folderFd);
    return outcome == Outcome::Replaced ? outcome : fail(outcome, cause);
}

juce::String WholeFileWriter::WhatHappened(Outcome outcome, int error)
{
    switch (outcome)
    {
        case Outcome::Replaced: return {};
        case Outcome::FolderNotSynced:
            return "was written, but its folder could not be synced (" + ErrorText(error)
                   + "), so a power cut may still undo the write.";
        case Outcome::CannotOpen:
        case Outcome::CannotWrite:
        case Outcome::CannotRename: break;
    }
    return "could not be written (" + ErrorText(error) + "); it keeps what it held before.";
}
