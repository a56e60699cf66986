#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace Nelvo
{
class NelvoDb;
}

// The closing of a presets file's connection on a thread of its own: the closing's checkpoint
// copies the write-ahead log into the file and syncs it, and the host's GUI thread does not wait
// for that. Until the closing is done the connection holds all it held open (SQLite's locks on the
// file and its log, the use lock of its lock file): another connection, of this process or
// another, sees the file in use and its log as a live one, never as one a crash left. Every commit
// was in the log before the closing began; a process killed during it leaves the log for the next
// opening. An opening of the same file in this process waits for it (AwaitClosingOf), and the
// library's unloading joins it (LibraryThreads).
class PresetsFileClosing
{
public:
    // Closes file (its statements finalized) on a thread of its own; here when nothing is open
    // or no thread can be started.
    static void Close(std::unique_ptr<Nelvo::NelvoDb> file);
    // Waits until the closings begun so far of the file at path have ended, or stop is set.
    static void AwaitClosingOf(const std::string& path, const std::atomic<bool>& stop);
};
