// Prints how long a checkpoint (the write-ahead log copied into the presets file) takes through
// the recording VFS that every connection uses, against SQLite's own unix VFS, for large and small
// checkpoints of an encrypted file: the median of several rounds, each on a new file, with the two
// VFSs taking turns. An optional argument names the folder to work in (a temporary one by default).

#include "DbRecordingVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A new encrypted file in write-ahead mode with pages rows of about a page each in its log; then
// the time of one checkpoint that copies them into the file (negative on a failure).
double CheckpointMs(const std::string& path, const char* vfs, int pages)
{
    sqlite3* db = nullptr;
    double ms = -1;
    const auto run = [&](const std::string& sql)
    { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) == SQLITE_OK
        && sqlite3_key_v2(db, "main", "bench key", 9) == SQLITE_OK && run("PRAGMA journal_mode=WAL")
        && run("PRAGMA synchronous=NORMAL") && run("PRAGMA wal_autocheckpoint=0")
        && run("PRAGMA cache_size=-65536") && run("CREATE TABLE T(X BLOB)")
        && run("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
               + std::to_string(pages) + ") INSERT INTO T SELECT randomblob(3000) FROM N"))
    {
        int logFrames = 0;
        int copied = 0;
        const auto start = std::chrono::steady_clock::now();
        const int result =
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        const auto end = std::chrono::steady_clock::now();
        if (result == SQLITE_OK && copied == logFrames)
            ms = std::chrono::duration<double, std::milli>(end - start).count();
    }
    sqlite3_close_v2(db);
    for (const char* suffix : {"", "-wal", "-shm", "-lock"})
        std::filesystem::remove(path + suffix);
    return ms;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const char* recording = Nelvo::DbRecordingVfs::Name();
    if (recording == nullptr || sqlite3_vfs_find("unix") == nullptr)
        return 1;
    std::string folder = (std::filesystem::temp_directory_path() / "nelvo-bench-XXXXXX").string();
    if (argc > 1)
        folder = std::string(argv[1]) + "/nelvo-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const int rounds = 9;
    for (const int pages : {4000, 1000, 20})
    {
        std::vector<double> unix;
        std::vector<double> recorded;
        for (int i = 0; i < rounds; ++i)
        {
            const std::string path = folder + "/c" + std::to_string(i) + ".db";
            // Taking turns, so that neither always meets a warmer disk.
            for (const bool recordingFirst : {i % 2 == 0, i % 2 != 0})
            {
                const double ms = CheckpointMs(path, recordingFirst ? recording : "unix", pages);
                if (ms < 0)
                    return 2;
                (recordingFirst ? recorded : unix).push_back(ms);
            }
        }
        const double unixMs = Median(unix);
        const double recordedMs = Median(recorded);
        std::printf("Checkpoint of %4d pages, SQLite's unix VFS:  %8.2f ms\n", pages, unixMs);
        std::printf("Checkpoint of %4d pages, recording VFS:      %8.2f ms (%.2f times, goal 1.2)\n", pages,
                    recordedMs, recordedMs / unixMs);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
