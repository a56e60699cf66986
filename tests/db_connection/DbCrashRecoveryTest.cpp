// What becomes of the logs a crash left beside a small presets file, one row of the recovery's
// table of cases at a time: the file as a killed connection left it (copied while the connection
// was still open, with the log SQLite wrote), then a lock file removed or put back from earlier,
// an older copy of the file put back, or a page of it damaged; judged, checked, taken over.

#include "../support/DamagedLog.h"
#include "DbCrashRecovery.h"
#include "NelvoDb.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace crash_recovery_test
{

using Nelvo::DbCrashRecovery;
using Level = DbCrashRecovery::SMessage::Level;

constexpr const char* keyText = "QJX@NfxP";

std::string Bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::string& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The first column of every row the query gives.
std::vector<std::string> Query(sqlite3* handle, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3_exec(
        handle, sql,
        [](void* out, int, char** values, char**)
        {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0] != nullptr ? values[0] : "NULL");
            return 0;
        },
        &rows, nullptr);
    return rows;
}

void Run(Nelvo::Db& db, const std::string& sql)
{
    DbError error;
    ASSERT_TRUE(db.Execute(sql.c_str(), error)) << sql << ": " << error.ToString();
}

// A presets file with three rows in its table (checkpointed: the older copy), then 300 larger rows
// checkpointed, then three more rows in its write-ahead log only: what a kill leaves, copied while
// its connection is still open. The file, its log and its lock file, and the older copy.
struct CrashImage
{
    std::string file;
    std::string wal;
    std::string lock;
    std::string older;
};

CrashImage MakeCrashImage()
{
    nelvo::test::TempFolder live;
    const std::string path = (live.path() / "Live.NelvotrixPresets").string();
    CrashImage image;
    Nelvo::NelvoDb db(path);
    DbError error;
    EXPECT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    db.UseWriteAheadLog();
    Run(db, "CREATE TABLE T(Name TEXT)");
    Run(db, "INSERT INTO T VALUES('one'),('two'),('three')");
    Run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    image.older = Bytes(path);
    Run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO T SELECT printf('%.500c', 'x') FROM n");
    Run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    Run(db, "INSERT INTO T VALUES('four')");
    Run(db, "INSERT INTO T VALUES('five')");
    Run(db, "INSERT INTO T VALUES('six')");
    image.file = Bytes(path);
    image.wal = Bytes(path + "-wal");
    image.lock = Bytes(path + "-lock");
    EXPECT_FALSE(image.wal.empty());
    // Closed without its checkpoint: the copies above are what a kill would have left.
    db.KeepLogAtClose();
    EXPECT_TRUE(db.Close(error)) << error.ToString();
    return image;
}

bool Has(const std::vector<DbCrashRecovery::SMessage>& messages, Level level, const std::string& part)
{
    for (const auto& message : messages)
        if (message.level == level && message.text.find(part) != std::string::npos)
            return true;
    return false;
}

// One row of the table: the crash image changed by spoil, then what the check finds and tells.
struct Case
{
    const char* what;
    std::function<void(const std::string& path, const CrashImage& image)> spoil;
    bool sound;
    // Rows of the table the taken-over file holds (when sound).
    const char* rows;
    // The logs are set aside after the check (beside a backup name).
    bool logsAside;
    // The one message that tells what became of the logs (empty: none but the Info).
    const char* told;
};

TEST(DbCrashRecovery, TableOfCasesOnAFileWithTheLogSQLiteWrote)
{
    const CrashImage image = MakeCrashImage();
    const std::string applied = "Nothing is recorded of the presets file ";
    const std::string damaging = " leave it damaged (";
    const std::string stray = " cannot be shown to have been written against it as it is now and got set aside";
    const std::vector<Case> cases{
        {"own log, sound with it", [](const std::string&, const CrashImage&) {}, true, "306", false, ""},
        {"lock file removed: untold log, sound with it",
         [](const std::string& path, const CrashImage&) { std::filesystem::remove(path + "-lock"); }, true,
         "306", false, "Nothing is recorded of the presets file "},
        {"own log that damages the file, sound alone",
         [](const std::string& path, const CrashImage& image)
         { Write(path + "-wal", nelvo::test::LogWithItsLastPageDamaged(image.wal)); },
         true, "303", true, " leave it damaged ("},
        {"lock file removed: untold log that damages the file, sound alone",
         [](const std::string& path, const CrashImage& image)
         {
             std::filesystem::remove(path + "-lock");
             Write(path + "-wal", nelvo::test::LogWithItsLastPageDamaged(image.wal));
         },
         true, "303", true, " leave it damaged ("},
        {"older file put back beside the recorded log: other log, file sound alone",
         [](const std::string& path, const CrashImage& image) { Write(path, image.older); }, true, "3", true,
         " cannot be shown to have been written against it as it is now and got set aside"},
        {"a page of the file damaged that the log does not hold: damaged with it and alone",
         [](const std::string& path, const CrashImage&)
         {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(2 * 4096 + 1000);
             file.put('\x5A');
         },
         false, "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        nelvo::test::TempFolder folder;
        const std::string path = (folder.path() / "Wrap.NelvotrixPresets").string();
        Write(path, image.file);
        Write(path + "-wal", image.wal);
        Write(path + "-lock", image.lock);
        c.spoil(path, image);

        Nelvo::NelvoDb db(path);
        DbError error;
        ASSERT_TRUE(db.LockOpening(error)) << error.ToString();
        DbCrashRecovery recovery(path, keyText, {});
        ASSERT_EQ(recovery.Judge(db), DbCrashRecovery::Judged::Check);
        const std::atomic<bool> never{false};
        DbCrashRecovery::SResult result = recovery.Check(never);
        const auto messages = DbCrashRecovery::Report(path, result, path);
        std::string texts;
        for (const auto& message : messages)
            texts += message.text + "\n";
        SCOPED_TRACE(texts);

        EXPECT_EQ(result.sound, c.sound) << result.error.ToString();
        EXPECT_EQ(result.Damaged(), !c.sound);
        const bool aside = !result.logsSetAsideAs.empty() || !result.strayLogsAsideAs.empty();
        EXPECT_EQ(aside, c.logsAside);
        // Exactly one message tells what became of the logs, and only the true one.
        for (const std::string& told : {applied, damaging, stray})
            EXPECT_EQ(Has(messages, Level::Warning, told), told == c.told) << told;
        EXPECT_EQ(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0,
                  !c.logsAside);
        if (c.sound)
        {
            // (The Warning of logs that leave the file damaged tells that it is opened without them.)
            EXPECT_EQ(Has(messages, Level::Info, " got checked successfully"), c.told != damaging);
            ASSERT_TRUE(db.TakeConnection(*result.file, error)) << error.ToString();
            EXPECT_EQ(Query(db.Handle, "SELECT Count(*) FROM T"), std::vector<std::string>{c.rows});
            EXPECT_EQ(Query(db.Handle, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
            ASSERT_TRUE(db.Close(error)) << error.ToString();
        }
        else
        {
            EXPECT_TRUE(Has(messages, Level::Error, " couldn't be checked"));
            // Nothing of the file or its log changed: it is set aside whole with it.
            EXPECT_EQ(Bytes(path + "-wal"), image.wal);
        }
        db.UnlockOpening();
    }
}

} // namespace crash_recovery_test
