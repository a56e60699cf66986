#pragma once

#include "DbLogRecord.h"

#include <chrono>
#include <string>

namespace Nelvo
{

// The locks that instances (in one process or in several) take on one database file, kept on the
// sibling file named after it with "-lock" (never moved, never deleted):
// - the opening lock: one connection at a time judges the file, sets it aside or creates it and
//   its tables; so no other sees a file half made or renames one just made;
// - the use lock: shared by every connection while it has the file open; the file is renamed only
//   by one who can hold it alone;
// - the write-wait mark: shared by every connection while it sleeps between its attempts to get
//   past another's write. A connection about to begin a write lets such a waiter go first: SQLite's waiting only polls,
//   and can miss every short gap between the transactions of a connection that writes one after
//   another (an import), until its time-out ends it with "database is locked".
// When the lock file cannot be made because its folder cannot be written, nobody can create or
// rename the database file there either: the opening lock is then granted without a lock, the use
// lock never. In a folder that can be written, a lock path that cannot be used (a folder, a
// symbolic link or a file with a second name there, another user's read-only file) refuses the
// opening: other instances could otherwise judge and make the file at the same time.
class DbFileLock
{
public:
    explicit DbFileLock(std::string databasePath);
    ~DbFileLock();
    DbFileLock(const DbFileLock&) = delete;
    DbFileLock& operator=(const DbFileLock&) = delete;

    enum class Opening
    {
        Held,
        Busy,    // another opening held it longer than the time-out
        Unusable // the lock file cannot be used in a folder that can be written
    };
    // Waits up to timeout for the opening lock. After Unusable, UnusableReason tells why.
    Opening LockOpening(std::chrono::milliseconds timeout);
    void UnlockOpening();

    // Shares the use lock while a connection is open (waiting up to timeout for a rename in
    // progress); unshares it.
    void MarkInUse(std::chrono::milliseconds timeout);
    void UnmarkInUse();

    // Sets and removes this connection's write-wait mark; whether another connection's is set.
    void MarkWaitingToWrite();
    void UnmarkWaitingToWrite();
    bool OthersWaitToWrite() const;

    // Takes the use lock alone, without waiting: false while any other connection has the file
    // open. ReleaseSoleUse gives it back.
    bool TakeSoleUse();
    void ReleaseSoleUse();

    // What the lock file records of the database file (DbLogRecord): an opening that holds the
    // opening lock with no other connection open takes the file as it is for the state that later
    // logs are judged against, unless the record fits it already; LogsFit tells whether the logs
    // beside the file were written against the file now at the path (Other when no regular file
    // can be read there).
    // forTheOpening: for an opening of this process that holds the opening lock on another
    // object (the check of the file it runs on a thread of its own).
    void RecordFileAsItIs(const std::string& databasePath, bool forTheOpening = false);
    DbLogRecord::Fit LogsFit(const std::string& databasePath);
    // Whether the lock file can be used at all (it is made when missing).
    bool Usable();

    // The lock file's path, and that of the database file at databasePath.
    const std::string LockPath;
    static std::string PathFor(const std::string& databasePath);
    // Why the lock file could not be opened the last time.
    std::string UnusableReason() const;

private:
    // Opens the lock file on first use; false when it cannot be made.
    bool Ready();

    int fd = -1;
    int openErrno = 0;
    bool openingHeld = false;
    bool inUse = false;
    bool waitingToWrite = false;
};

} // namespace Nelvo
