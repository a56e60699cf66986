#pragma once

namespace Nelvo
{

// The VFS every connection of this program opens its files with: SQLite's own unix VFS, with each
// series of writes of a database file (a checkpoint, a transaction in rollback mode) recorded in
// the file's lock file before its first write, and the file recorded once the series is synced
// (DbLogRecord). The logs beside the file are passed through unchanged.
class DbRecordingVfs
{
public:
    // The VFS's name for sqlite3_open_v2, registered on the first call (not as the default);
    // null when SQLite has no unix VFS to build on.
    static const char* Name();
};

} // namespace Nelvo
