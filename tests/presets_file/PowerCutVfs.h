#pragma once

#include <cstdint>
#include <string>

// A power cut for one folder, as SQLite's own crash-test VFS makes one, down to the file system:
// it keeps what each file held at its last sync and the writes since, and what the folder held at
// its last sync and the names made, removed and renamed in it since; at a simulated power cut it
// puts on disk what a disk may hold after one. A file's writes are durable once the file is
// synced, a name (a creation, a deletion, a rename, a link) once the folder is; until then each of
// them may be lost or may have reached the disk, one independently of another (as POSIX allows;
// ext4's journal keeps them in order, one case among these), so a later one may survive an
// earlier one lost. The unsynced writes of SQLite's files are dropped,
// kept or torn as the cut says; a lock file's record is written whole or not at all (it lies in
// one sector), so it is left as any of the records written since its last sync, or that one.
// The program's own calls are seen too: the VFS sits between SQLite's unix VFS and everything
// above it, and the test program puts its own open, pwrite, ftruncate, fsync, fdatasync, unlink,
// rename, renameat2 and link in front of the C library's (they pass through outside the folder).
// Other calls (write, openat, unlinkat, renameat, linkat, remove, an opening with O_TRUNC) are
// not seen: nothing run in the folder may use them, or the disk the cut leaves would be wrong.
// The cut comes at a chosen sync of anything in the folder (the sync itself never happens); from
// then on every I/O there fails, as if the machine had stopped, until Restore has put the files
// on disk as the cut left them. The VFS is registered under the unix VFS's name, so it must be
// installed before the first connection.
class PowerCutVfs
{
public:
    enum class Cut
    {
        DropUnsynced, // nothing written since the last sync reaches the disk
        KeepUnsynced, // everything does (as a killed process leaves it)
        TearUnsynced  // of each write since, its first half does (in whole sectors)
    };

    // The folder whose files are cut (before Arm).
    static void Install(const std::string& folder);
    // Forgets every file and takes the folder as it is as on disk; the next cut comes at the sync
    // numbered at (counted from 0 since now), never when at is negative. The names and records
    // left unsynced at the cut are chosen by outcome: the outcome numbered so of all the cut
    // allows, when it allows at most enumerated of them; otherwise one drawn from seed and
    // outcome.
    static void Arm(int at, Cut how, std::uint64_t outcome = 0, std::uint64_t seed = 0,
                    std::uint64_t enumerated = Enumerated());
    static constexpr std::uint64_t Enumerated() { return 16; }
    // The syncs since Arm, the one cut included.
    static int Syncs();
    // Cuts now, when no sync did (the power goes once the run is over).
    static void CutNow();
    static bool HasCut();
    // How many outcomes the last cut allowed (saturated), and which it took, in words.
    static std::uint64_t Outcomes();
    static std::string Taken();
    // After every connection was closed: puts the folder as the cut left it (without SQLite's
    // shared-memory indexes: a restart empties them) and lets I/O through again.
    static void Restore();
    // How many commits the test had returned at the last sync of a database file or its log
    // that completed; the test tells each returned commit.
    static void CommitReturned();
    static int CommitsReturned();
    static int CommitsSyncedBeforeTheCut();
};
