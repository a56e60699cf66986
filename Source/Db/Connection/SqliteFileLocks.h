#pragma once

#include <string>

namespace Nelvo
{

// What SQLite's own locks on a database file and on its "-shm" tell of the connections that have
// the file open, in any process and through any build of SQLite (another program's shell or
// browser pointed at the file too). SQLite's unix files take them as process locks:
// - the "-shm": every connection that has the write-ahead log open holds a shared lock on its
//   byte 128 for as long as it has it open, and the log's reader, writer and checkpointer locks
//   on the bytes 120 to 127 while it uses them;
// - the database file: the bytes from 1 GiB on (pending, reserved and the shared range), shared
//   for as long as a connection in write-ahead-log mode has the file open, and by a connection in
//   rollback mode while it reads or writes, exclusive in locking mode EXCLUSIVE.
// They are only looked at, never taken. Looking opens and closes the files, which gives up every
// lock that SQLite in this process holds on them: call it only while no connection of this
// process has the file open (with the use lock of DbFileLock held alone).
class SqliteFileLocks
{
public:
    enum class Holders
    {
        None,
        Some,
        Unknown // a file there cannot be looked at (not a regular file, no right to read it)
    };
    static Holders Of(const std::string& databasePath);
};

} // namespace Nelvo
