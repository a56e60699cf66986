#pragma once

#include <string>

namespace Nelvo
{

// What a database file's lock file (DbFileLock) records of the logs beside the file, so that an
// opening after a crash can tell whether a "-wal" or "-journal" it finds was written against the
// file now at the path. SQLite cannot tell: it applies whatever log stands beside the file.
// - The owner: the identity (device, inode, birth time) of the file whose connection made the
//   logs, written by each connection as it opens the file. Another file put at the path (a
//   backup moved there, another presets file) has another identity. Two identities name one file
//   when inode and birth time agree: a device's number may change with a restart.
// - The state: whether the file is being written (from before the first write until the writes
//   are synced) or, once they are synced, its size and the times of its last modification and
//   status change. Every write of the file by a connection of this program is marked first, so
//   while the state says "settled" the file has not been written since, unless by something else:
//   a backup copied over the file in place keeps its identity, and may keep its modification time
//   ("cp -p"), but never its status change time, which no program sets (a change of the file's
//   rights, owner or names sets it too: a log is then set aside, kept whole). A file marked as being
//   written may hold a checkpoint cut off half-way, which needs its log: that log is always applied.
// The settled state is not synced: after a power cut it may be on disk ahead of the file's times.
// The log is then set aside, kept whole; the file was synced before, so it holds every commit
// except the ones since that a power cut may take back anyway.
// Nothing is written into a lock file that has a second name.
class DbLogRecord
{
public:
    static void WriteOwner(int lockFd, const std::string& databasePath);
    static bool IsOwner(int lockFd, const std::string& databasePath);

    // Before a write of the database file: records it as being written (synced to disk, so that
    // a power cut cannot leave a written file with an older settled state). Does nothing when the
    // state says so already, or when no file is at the path; false when it cannot be recorded,
    // or the path cannot be looked at (the write must then not be made).
    static bool MarkWriting(int lockFd, const std::string& databasePath);
    // After the database file was synced: records its size and times, when it was
    // marked as being written.
    static void MarkSettled(int lockFd, const std::string& databasePath);
    // Records the file as settled as it is now, unless it is marked as being written: by an opening
    // that no other connection shares, once it has judged the logs beside the file or made it. Whatever
    // changed the file since its last recorded state (a backup copied over it) is then taken for
    // the file, and a log written from now on is applied to it.
    static void MarkSettledAsItIs(int lockFd, const std::string& databasePath);

    // Whether the state allows the logs beside the database file to be applied to it: true when
    // the file is marked as being written, when it is settled with its size and times
    // unchanged, and when no state of this file is recorded (a lock file of an older build, or a
    // file not written since it was put at the path): then the owner alone decides.
    static bool StateFits(int lockFd, const std::string& databasePath);
};

} // namespace Nelvo
