#pragma once

#include <string>

namespace Nelvo
{

// The guard on every file that SQLite opens for this program: the database file and the files it
// makes beside it later on its own (the "-journal", "-wal" and "-shm" files). SQLite already
// refuses a symbolic link at any of them; the guard also refuses a regular file of more than one
// name (a hard link), whose other name may be someone's document, as SQLite would write through
// it, anything that is no regular file (a FIFO, a folder, a device), and a file that cannot be
// opened for writing (SQLite would take it read-only, and every change would fail later). No
// opening waits: a FIFO is opened without waiting for a writer, looked at and closed. It sits at
// SQLite's own opening of files, after the file is open, so no file is swapped in between a look
// and the opening. SQLite never removes what is no regular file at one of the names. Each thread
// keeps its last refused or failed opening, so that a failure can name the file and the cause.
// It also keeps SQLite's writes of these files within the process's file-size limit
// (FileSizeLimit): one beyond it fails as a failed write, and the host is not ended.
class DbFileGuard
{
public:
    // Puts the guard in place; once, before the first connection is opened (later calls do nothing).
    static void Install();

    // The last opening of this thread that failed or was refused: the path and its errno (0 for
    // none). Forget empties it.
    struct Refusal
    {
        std::string path;
        int cause = 0;
    };
    static const Refusal& LastRefusal();
    static void ForgetRefusal();

    // The cause of a failed opening in words: a symbolic link, a second name, no regular file, or
    // the system's text of the errno.
    static std::string Reason(int cause);

    // The errno that stands for a refused second name.
    static int SecondNameCause();
    // The errno that stands for a refused file that is no regular file.
    static int NoRegularFileCause();
    // The errnos that stand for a file of another user, and for one whose content this program
    // did not write, where only what it made may be removed.
    static int OtherOwnerCause();
    static int ForeignContentCause();
    // The line that names a refused file and the cause.
    static std::string RefusalText(const std::string& path, int cause);
};

} // namespace Nelvo
