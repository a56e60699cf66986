#pragma once

namespace Nelvo
{

// The VFS every connection of this program opens its files with: SQLite's own unix VFS, with each
// write of a database file recorded in the file's lock file first, and its state recorded once
// the writes are synced (DbLogRecord). The logs beside the file are passed through unchanged.
class DbRecordingVfs
{
public:
    // The VFS's name for sqlite3_open_v2, registered on the first call (not as the default);
    // null when SQLite has no unix VFS to build on.
    static const char* Name();
};

} // namespace Nelvo
