#pragma once

#include <string>

// A VFS between SQLite's unix VFS and everything above it (the program's recording VFS, the file
// guard), as SQLite's own crash-test VFS: it keeps what each file held at its last sync and the
// writes since, and at a simulated power cut puts on disk what a disk may hold after one: the
// synced contents with the unsynced writes kept, dropped or torn. The cut comes at a chosen sync
// (the sync itself never happens); from then on every I/O of the connections open fails, as if
// the machine had stopped, until Restore has put the files on disk as the cut left them. Renames,
// deletions and the lock files' records (written beside SQLite) are taken as they happened.
// Registered under the unix VFS's name, so it must be installed before the first connection.
class PowerCutVfs
{
public:
    enum class Cut
    {
        DropUnsynced, // nothing written since the last sync reaches the disk
        KeepUnsynced, // everything does (as a killed process leaves it)
        TearUnsynced  // of each write since, its first half does
    };

    static void Install();
    // Forgets every file; the next cut comes at the sync numbered at (counted from 0 since now),
    // never when at is negative.
    static void Arm(int at, Cut how);
    // The syncs since Arm, the one cut included.
    static int Syncs();
    // Cuts now, when no sync did (the power goes once the run is over).
    static void CutNow();
    static bool HasCut();
    // After every connection was closed: puts the files as the cut left them (and the lock files
    // as they were at the cut), removes the shared-memory indexes (a restart empties them) and
    // lets I/O through again.
    static void Restore();
    // How many commits the test had returned at the last sync that completed; the test tells
    // each returned commit.
    static void CommitReturned();
    static int CommitsReturned();
    static int CommitsSyncedBeforeTheCut();
};
