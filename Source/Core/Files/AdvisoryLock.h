#pragma once

#include <chrono>

#include <sys/types.h>

// Advisory locks on single bytes of an open file. They belong to the open file description, not
// to the process: two descriptions opened by one process exclude each other as two processes do,
// and a lock goes away when its description is closed, also when the process is killed.
class AdvisoryLock
{
public:
    enum class Kind
    {
        Shared,
        Exclusive
    };

    // Sets (or converts, in one step) the lock on the byte without waiting; false when another
    // description holds a lock that conflicts, or the file cannot be locked.
    static bool TryLock(int fd, off_t byte, Kind kind);
    // The same, trying again for up to timeout; false when it is still refused then.
    static bool Lock(int fd, off_t byte, Kind kind, std::chrono::milliseconds timeout);
    // Removes this description's lock on the byte.
    static void Unlock(int fd, off_t byte);
    // Whether another description holds any lock on the byte (false when the file cannot tell).
    static bool HeldByAnother(int fd, off_t byte);
    // Who holds a lock on any byte of the range, of another description or of a process (whatever
    // kind of lock it took), without taking one: fd may be open for reading only.
    enum class Holder
    {
        None,
        Another,
        Unknown // the file cannot tell
    };
    static Holder HolderOf(int fd, off_t start, off_t length);

    // Opens (creating when missing) a regular file for locking, close-on-exec; -1 when it cannot.
    // A symbolic link at the path is never followed (errno ELOOP), so nothing is created, emptied
    // or locked where it points; anything else that is no regular file is refused (errno EINVAL).
    static int OpenLockableFile(const char* path, int extraFlags = 0);
};
