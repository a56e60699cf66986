// Creating the presets file where there is little room: under a file-size limit (`ulimit -f`) and
// on a disk that has room for the file but not for the index SQLite keeps beside it.

#include "ChildProcess.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "PresetsFileOpener.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace presets_file_room_test
{
namespace fs = std::filesystem;

constexpr std::uint16_t instance = 4107;
constexpr std::int32_t ownUid = 0x4E667850; // "NfxP"

// Opens (creating) the presets file at path as an instance of the fixture synth: 0 opened, 1 not
// opened with an error logged that holds expected and nothing logged as created, 2 otherwise.
int OpenAndJudge(const std::string& path, const std::string& expected)
{
    LogCapture log(instance);
    Nelvo::NelvoDb db(path);
    PresetsFileOpener::SContext context{db, instance, ownUid, "Fixture Synth", "tester", "machine", "DE", {}};
    PresetsFileOpener::SOutcome outcome;
    std::int64_t version = 0;
    const bool opened = PresetsFileOpener::OpenPresetsFile(context, outcome, version);
    if (opened)
    {
        DbError error;
        return db.Close(error) ? 0 : 2;
    }
    const bool told = !log.TextsAt(SLogEntry::Error).empty()
                      && log.TextsAt(SLogEntry::Error).front().find(expected) != std::string::npos;
    const bool claimed = log.Has(SLogEntry::Info, "got created successfully", false);
    return told && !claimed ? 1 : 2;
}

// Nothing the creation made is left beside the path but the lock file (and, once made, the
// file itself).
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// In a process whose files may hold at most args[1] bytes, with SIGXFSZ as a host left it (its
// default ends the process).
const nelvo::test::ChildRole createsWithinSizeLimit("PresetsFileRoom.CreatesWithinSizeLimit",
                                                    [](const std::vector<std::string>& args)
                                                    {
                                                        const auto bytes = static_cast<rlim_t>(std::stoll(args[1]));
                                                        const rlimit limit{bytes, bytes};
                                                        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                                                            return 3;
                                                        return OpenAndJudge(args[0], "disk I/O error");
                                                    });

// Under a file-size limit the creation fails and says so; the host goes on, and nothing is left
// at the path or beside it. With room enough, the file is made.
TEST(PresetsFileRoom, CreationBeyondTheFileSizeLimitFailsAndLeavesNothing)
{
    for (const auto& [limit, end] :
         std::vector<std::pair<long long, std::string>>{{8 * 1024, "exit 1"}, {64 * 1024 * 1024, "exit 0"}})
    {
        SCOPED_TRACE(limit);
        nelvo::test::TempFolder t;
        const fs::path path = t.path() / "Wrap.NelvotrixPresets";
        nelvo::test::ChildProcess child("PresetsFileRoom.CreatesWithinSizeLimit",
                                        {path.string(), std::to_string(limit)});
        EXPECT_EQ(end, child.waitForEnd());
        if (end == "exit 1")
            EXPECT_EQ(std::set<std::string>{"Wrap.NelvotrixPresets-lock"}, Names(t.path()));
        else
            EXPECT_TRUE(fs::is_regular_file(path));
    }
}

// An existing presets file opened under a file-size limit too small for the record its lock file
// keeps (a new lock file, or one that holds it): the opening fails and says so, the host goes on.
TEST(PresetsFileRoom, OpeningUnderASmallFileSizeLimitFails)
{
    for (const bool lockKept : {false, true})
    {
        SCOPED_TRACE(lockKept ? "lock file kept" : "lock file gone");
        nelvo::test::TempFolder t;
        const fs::path path = t.path() / "Wrap.NelvotrixPresets";
        {
            nelvo::test::ChildProcess creation("PresetsFileRoom.CreatesWithinSizeLimit",
                                               {path.string(), std::to_string(64 * 1024 * 1024)});
            ASSERT_EQ("exit 0", creation.waitForEnd());
        }
        if (!lockKept)
            fs::remove(path.string() + "-lock");
        nelvo::test::ChildProcess child("PresetsFileRoom.CreatesWithinSizeLimit", {path.string(), "0"});
        EXPECT_EQ("exit 1", child.waitForEnd());
    }
}

long long Available(const std::string& folder)
{
    struct statvfs disk
    {
    };
    if (::statvfs(folder.c_str(), &disk) != 0)
        return -1;
    return static_cast<long long>(disk.f_bavail) * static_cast<long long>(disk.f_frsize);
}

// In a mount namespace of its own (gone with the process): a tmpfs of 1 MiB at args[0]. A first
// presets file, made with room to spare and held open, shows how much room an open file takes;
// the disk is then filled up to 16 KiB less than that (room for the file, not for its 32 KiB
// index), and a second presets file is created. 5 when no tmpfs can be mounted, 6 when the first
// file could not be made.
const nelvo::test::ChildRole createsOnAFullDisk(
    "PresetsFileRoom.CreatesOnAFullDisk",
    [](const std::vector<std::string>& args)
    {
        const std::string folder = args[0];
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 5;
        long long taken = 0;
        {
            fs::create_directory(folder + "/roomy");
            const long long before = Available(folder);
            LogCapture log(instance);
            Nelvo::NelvoDb db(folder + "/roomy/Wrap.NelvotrixPresets");
            PresetsFileOpener::SContext context{db,        instance,  ownUid, "Fixture Synth",
                                                "tester",  "machine", "DE",   {}};
            PresetsFileOpener::SOutcome outcome;
            std::int64_t version = 0;
            if (!PresetsFileOpener::OpenPresetsFile(context, outcome, version))
                return 6;
            taken = before - Available(folder);
            DbError error;
            db.Close(error);
            fs::remove_all(folder + "/roomy");
        }
        const long long free = taken - 16 * 1024;
        std::ofstream(folder + "/filler") << std::string(static_cast<std::size_t>(Available(folder) - free), 'f');
        return OpenAndJudge(folder + "/Wrap.NelvotrixPresets", "because the disk is full");
    });

// A disk with room for a new presets file but not for the index beside it: the creation says that
// the disk is full, and claims no success (every operation after it would fail as an I/O error).
TEST(PresetsFileRoom, NoRoomForTheIndexBesideANewFileIsToldAtItsCreation)
{
    nelvo::test::TempFolder t;
    nelvo::test::ChildProcess child("PresetsFileRoom.CreatesOnAFullDisk", {t.path().string()});
    const std::string ended = child.waitForEnd();
    if (ended == "exit 5")
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ("exit 1", ended);
}

} // namespace presets_file_room_test
