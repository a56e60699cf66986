// The presets file as several instances and a killed process leave it: write-ahead logging, a
// process killed while it imports, the log files moving with the file, two connections writing
// together.

#include "ChildProcess.h"
#include "TempFolder.h"
#include "DbFileLock.h"
#include "DbTransaction.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace
{

constexpr const char* keyText = "QJX@Wal1";

std::string QueryText(sqlite3* handle, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            if (!text.empty())
                text += "\n";
            if (sqlite3_column_text(statement, 0) != nullptr)
                text += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
    sqlite3_finalize(statement);
    return text;
}

long long Scalar(sqlite3* handle, const std::string& sql)
{
    return std::stoll(QueryText(handle, sql));
}

// A new presets file with one bank, one author and one tag, for the items below.
void CreateLibrary(const std::string& path)
{
    Nelvo::NelvoDb db(path);
    DbError error, commitError;
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    ASSERT_TRUE(
        db.CreateInitialDatabase("Wal1", "1", "Wal1", "anna", "studio", "AT", "1", error, commitError))
        << error.ToString() << commitError.ToString();
    long long id = 0;
    ASSERT_TRUE(db.InsertBank("Imported", &id, error, db.CurrentUser.ID, 1, true, 0)) << error.ToString();
    ASSERT_TRUE(db.InsertTagGroup("Group", error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db.InsertTag("Tag", id, error, false, std::nullopt, &id)) << error.ToString();
}

// Spins until done() holds; false when it still does not at the children's deadline (a thread
// of the test that hangs fails the test instead of holding it until CTest's time-out).
bool SpinUntil(const std::function<bool()>& done)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(nelvo::test::kChildWaitMilliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// One imported item in one transaction, as the import stores a preset file: the preset, its place
// in the bank, its author (looked up first, inserted when missing) and its tag.
bool ImportItem(Nelvo::NelvoDb& db, int item, DbError& error)
{
    const std::vector<std::uint8_t> data(600, static_cast<std::uint8_t>(item));
    return Nelvo::DbTransaction::Run(
        db, error,
        [&](DbError& stepError)
        {
            long long presetId = 0;
            long long authorId = 0;
            const long long bankId = Scalar(db.Handle, "SELECT ID FROM Banks");
            const long long tagId = Scalar(db.Handle, "SELECT ID FROM Tags");
            return db.InsertPreset("Item " + std::to_string(item), item, data.data(),
                                   static_cast<std::int32_t>(data.size()), stepError, db.CurrentUser.ID, 1,
                                   &presetId)
                   && db.InsertBankPreset(bankId, 0, presetId, true, stepError)
                   && db.InsertAuthorIfMissing("Author " + std::to_string(item % 7), &authorId, stepError)
                   && db.InsertPresetAuthor(
                       presetId,
                       authorId != 0 ? authorId
                                     : Scalar(db.Handle, "SELECT ID FROM Authors WHERE Name='Author "
                                                             + std::to_string(item % 7) + "'"),
                       stepError)
                   && db.InsertPresetTag(presetId, tagId, stepError);
        });
}

TEST(DbSharedFile, EveryConnectionWritesAheadWithNormalSyncAndItsCache)
{
    nelvo::test::TempFolder folder;
    Nelvo::NelvoDb db(folder.file("Synth.NelvotrixPresets"));
    DbError error;
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    EXPECT_EQ(QueryText(db.Handle, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(db.Handle, "PRAGMA synchronous"), "1");
    EXPECT_EQ(QueryText(db.Handle, "PRAGMA cache_size"), std::to_string(-Nelvo::Db::pageCacheKiB));
}

// An import in another process into the library args[0]: reports after its first item and
// imports on until it is killed (exit 1 or 2 when it fails).
const nelvo::test::ChildRole importsWithoutEnd("DbSharedFile.ImportsWithoutEnd",
                                               [](const std::vector<std::string>& args)
                                               {
                                                   Nelvo::NelvoDb db(args.at(0));
                                                   DbError error;
                                                   if (!db.Open(keyText, {}, error)
                                                       || !db.SelectCurrentUser("anna", "studio", "AT", error))
                                                       return 1;
                                                   for (int item = 0;; ++item)
                                                   {
                                                       if (!ImportItem(db, item, error))
                                                           return 2;
                                                       if (item == 0)
                                                           nelvo::test::childReport('x');
                                                   }
                                               });

// A process killed at a random moment of an import leaves a sound file in which every item is
// whole or missing; the log files move with the file when it is set aside, and the moved file
// holds every committed item.
TEST(DbSharedFile, KilledImportLeavesWholeItemsThatMoveWithTheFile)
{
    std::mt19937 random(20261213);
    for (int run = 0; run < 5; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        nelvo::test::TempFolder folder;
        const std::string path = folder.file("Synth.NelvotrixPresets");
        CreateLibrary(path);
        if (HasFatalFailure())
            return;

        nelvo::test::ChildProcess importer("DbSharedFile.ImportsWithoutEnd", {path});
        char byte = 0;
        ASSERT_TRUE(importer.awaitReport(byte)) << "the importing process failed at once: " << importer.waitForEnd(0);
        // A moment of the import chosen at random (not a wait for anything).
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        importer.kill();
        ASSERT_EQ(importer.waitForEnd(), "signal 9") << "the importing process ended on its own";

        ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
        Nelvo::NelvoDb db(path);
        std::string moved;
        ASSERT_TRUE(db.RenameToBackup(&moved));
        for (const char* companion : {"-wal", "-shm"})
        {
            EXPECT_FALSE(std::filesystem::exists(path + companion)) << companion;
            EXPECT_TRUE(std::filesystem::exists(moved + companion)) << companion;
        }

        Nelvo::NelvoDb backup(moved);
        DbError error;
        ASSERT_TRUE(backup.Open(keyText, {}, error)) << error.ToString();
        EXPECT_EQ(QueryText(backup.Handle, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(QueryText(backup.Handle, "PRAGMA cipher_integrity_check"), "");
        EXPECT_EQ(QueryText(backup.Handle, "PRAGMA foreign_key_check"), "");
        const long long items = Scalar(backup.Handle, "SELECT Count(*) FROM Presets");
        EXPECT_GE(items, 1);
        // Whole items, in the order they were imported, with nothing of a later one.
        EXPECT_EQ(Scalar(backup.Handle, "SELECT Count(*) FROM Presets WHERE Name='Item '||(ID-1)"), items);
        for (const char* table : {"BankPresets", "PresetAuthors", "PresetTags"})
            EXPECT_EQ(Scalar(backup.Handle, std::string("SELECT Count(DISTINCT PresetID) FROM ") + table),
                      items)
                << table;
        EXPECT_EQ(Scalar(backup.Handle, "SELECT Count(*) FROM BankPresets"), items);
    }
}

// Two instances of one wrapper on one library, as a user in a studio opens them: the first stores
// one item.
struct TwoInstances
{
    nelvo::test::TempFolder folder;
    std::string path = folder.file("Synth.NelvotrixPresets");
    std::optional<Nelvo::NelvoDb> first, second;

    void Open()
    {
        CreateLibrary(path);
        if (::testing::Test::HasFatalFailure())
            return;
        DbError error;
        for (auto* db : {&first, &second})
        {
            db->emplace(path);
            ASSERT_TRUE((*db)->Open(keyText, {}, error)) << error.ToString();
            ASSERT_TRUE((*db)->SelectCurrentUser("anna", "studio", "AT", error)) << error.ToString();
        }
        ASSERT_TRUE(ImportItem(*first, 0, error)) << error.ToString();
    }
};

// Two instances of one wrapper share the file: one imports item after item while the other lists,
// rates and tags presets. Neither meets "database is locked".
TEST(DbSharedFile, TwoConnectionsWriteWhileOneImports)
{
    TwoInstances instances;
    instances.Open();
    if (HasFatalFailure())
        return;
    Nelvo::NelvoDb& importer = *instances.first;
    Nelvo::NelvoDb& browser = *instances.second;

    constexpr int itemCount = 300;
    std::atomic<bool> importing{true};
    std::string importFailure;
    std::thread import(
        [&]
        {
            DbError importError;
            for (int item = 1; item < itemCount && importFailure.empty(); ++item)
                if (!ImportItem(importer, item, importError))
                    importFailure = "item " + std::to_string(item) + ": " + importError.ToString();
            importing = false;
        });

    const long long tagId = Scalar(browser.Handle, "SELECT ID FROM Tags");
    long long otherTag = 0;
    std::vector<std::string> failures;
    for (int round = 0; importing || round < 20; ++round)
    {
        std::vector<Nelvo::CDbPreset> presets;
        std::optional<std::size_t> current;
        DbError browseError;
        if (!browser.SelectPresets(presets, {tagId}, false, {}, {}, false, current, browseError, 0, "Item%",
                                   {}, {}))
            failures.push_back("list: " + browseError.ToString());
        if (presets.empty())
            continue;
        const long long presetId = presets[static_cast<std::size_t>(round) % presets.size()].ID;
        if (!browser.UpdateUInt8Column("Presets", "Rating", static_cast<std::uint8_t>(round % 6), {presetId},
                                       browseError, "ID"))
            failures.push_back("rating: " + browseError.ToString());
        if (otherTag == 0
            && !browser.InsertTag("Other", Scalar(browser.Handle, "SELECT ID FROM TagGroups"), browseError,
                                  false, std::nullopt, &otherTag))
            failures.push_back("tag: " + browseError.ToString());
        std::set<long long> had;
        if (otherTag != 0 && !browser.InsertPresetsTag({presetId}, otherTag, browseError, &had))
            failures.push_back("tag presets: " + browseError.ToString());
    }
    import.join();
    EXPECT_EQ(importFailure, "");
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, the first: " << failures.front();
    EXPECT_EQ(Scalar(browser.Handle, "SELECT Count(*) FROM Presets"), itemCount);
}

// A connection that writes transaction after transaction, each holding the write lock for a while
// and leaving it for no more than a moment, as a long import does on a slow machine: another
// connection's writes still get in between (SQLite's own waiting would poll past every gap and
// end in "database is locked"), and the writer goes on once they are done.
TEST(DbSharedFile, AConnectionThatWritesWithoutPauseLetsAnotherWriteBetween)
{
    TwoInstances instances;
    instances.Open();
    if (HasFatalFailure())
        return;
    Nelvo::NelvoDb& writer = *instances.first;
    Nelvo::NelvoDb& other = *instances.second;
    const long long presetId = Scalar(other.Handle, "SELECT ID FROM Presets");

    std::atomic<bool> stop{false};
    std::atomic<bool> writerFailed{false};
    std::atomic<int> transactions{0};
    std::string writerFailure;
    std::thread writing(
        [&]
        {
            DbError writeError;
            while (!stop && !writerFailed)
            {
                if (!Nelvo::DbTransaction::Run(writer, writeError,
                                               [&](DbError& stepError)
                                               {
                                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                                   return writer.Execute("UPDATE Banks SET Name=Name", stepError);
                                               }))
                {
                    writerFailure = writeError.ToString();
                    writerFailed = true;
                }
                ++transactions;
            }
        });
    EXPECT_TRUE(SpinUntil([&] { return transactions > 0 || writerFailed; })) << "the writer never wrote";

    std::vector<std::string> failures;
    for (int round = 0; round < 10; ++round)
    {
        DbError writeError;
        if (!other.UpdateUInt8Column("Presets", "Rating", static_cast<std::uint8_t>(round % 6), {presetId},
                                     writeError, "ID"))
            failures.push_back(writeError.ToString());
    }
    const int writtenMeanwhile = transactions;
    EXPECT_TRUE(SpinUntil([&] { return transactions >= writtenMeanwhile + 2 || writerFailed; }))
        << "the writer did not go on";
    stop = true;
    writing.join();
    EXPECT_EQ(writerFailure, "");
    EXPECT_TRUE(failures.empty()) << failures.size() << " of 10 writes failed, the first: " << failures.front();
    EXPECT_EQ(Scalar(other.Handle, "SELECT Rating FROM Presets"), 9 % 6);
}

// A connection that waits to write is seen waiting by the others while it waits, and no longer once
// its write got through: a mark left behind would hold back every later write of every instance.
TEST(DbSharedFile, AWaitToWriteIsSeenWhileItLastsAndNotAfter)
{
    TwoInstances instances;
    instances.Open();
    if (HasFatalFailure())
        return;
    Nelvo::NelvoDb& holder = *instances.first;
    Nelvo::NelvoDb& waiter = *instances.second;
    Nelvo::DbFileLock observer(instances.path);
    observer.MarkInUse(std::chrono::seconds(10));
    ASSERT_FALSE(observer.OthersWaitToWrite());

    DbError error;
    ASSERT_TRUE(holder.BeginTransaction(error)) << error.ToString();
    std::atomic<bool> written{false};
    std::string waitFailure;
    std::thread waiting(
        [&]
        {
            DbError writeError;
            if (!waiter.UpdateUInt8Column("Presets", "Rating", 4, {Scalar(waiter.Handle, "SELECT ID FROM Presets")},
                                          writeError, "ID"))
                waitFailure = writeError.ToString();
            written = true;
        });
    bool seen = false;
    SpinUntil([&] { return (seen = observer.OthersWaitToWrite()) || written; });
    EXPECT_TRUE(holder.CommitTransaction(error)) << error.ToString();
    waiting.join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(waitFailure, "");
    EXPECT_FALSE(observer.OthersWaitToWrite());
    EXPECT_EQ(Scalar(holder.Handle, "SELECT Rating FROM Presets"), 4);
}


// Another program that has the presets file open, as a database browser a user points at it does:
// SQLite without this product's locks or records, on the default file layer. It writes one commit
// into the log beside the file, reports '1' (or '0') and holds the file open until released; then
// it closes it, which copies the log into the file and deletes the log by its name when no other
// connection has the file open.
const nelvo::test::ChildRole anotherProgramHoldsTheFile(
    "DbSharedFile.AnotherProgramHoldsTheFile",
    [](const std::vector<std::string>& args)
    {
        sqlite3* handle = nullptr;
        const std::string key = Nelvo::Db::DeriveKey(keyText);
        const bool ok = sqlite3_open_v2(args.at(0).c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                        && sqlite3_key_v2(handle, "main", key.data(), static_cast<int>(key.size())) == SQLITE_OK
                        && sqlite3_exec(handle, "PRAGMA journal_mode=WAL; CREATE TABLE Browsed(A);"
                                                "INSERT INTO Browsed VALUES(42)",
                                        nullptr, nullptr, nullptr)
                               == SQLITE_OK;
        nelvo::test::childReport(ok ? '1' : '0');
        nelvo::test::childAwaitRelease();
        return sqlite3_close(handle) == SQLITE_OK && ok ? 0 : 1;
    });

// While another program has the file open with a commit in the log beside it, an opening leaves
// that log where it is, whatever the lock file records of it: both connections write into it, and
// once both closed, the file holds every commit of each.
TEST(DbSharedFile, AnotherProgramsLogStaysAndEveryCommitOfBothIsKept)
{
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    CreateLibrary(path);
    if (HasFatalFailure())
        return;
    nelvo::test::ChildProcess browser("DbSharedFile.AnotherProgramHoldsTheFile", {path});
    char byte = 0;
    ASSERT_TRUE(browser.awaitReport(byte)) << browser.waitForEnd(0);
    ASSERT_EQ(byte, '1');
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));

    {
        Nelvo::NelvoDb db(path);
        std::string newPath;
        EXPECT_EQ(db.SetAsideStrayLogs(&newPath), Nelvo::Db::StrayLogs::None) << newPath;
        EXPECT_FALSE(db.SetAsideLogs(&newPath)) << newPath;
        EXPECT_FALSE(db.RenameToBackup(&newPath)) << newPath;
        DbError error;
        ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
        ASSERT_TRUE(db.SelectCurrentUser("anna", "studio", "AT", error)) << error.ToString();
        EXPECT_EQ(Scalar(db.Handle, "SELECT A FROM Browsed"), 42);
        for (int item = 0; item < 5; ++item)
            ASSERT_TRUE(ImportItem(db, item, error)) << error.ToString();
        ASSERT_TRUE(db.Close(error)) << error.ToString();
    }
    browser.release();
    EXPECT_EQ(browser.waitForEnd(), "exit 0");

    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().string().find("_("), std::string::npos) << entry.path();
    Nelvo::NelvoDb db(path);
    DbError error;
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    EXPECT_EQ(Scalar(db.Handle, "SELECT Count(*) FROM Presets"), 5);
    EXPECT_EQ(Scalar(db.Handle, "SELECT Count(*) FROM Browsed WHERE A=42"), 1);
    EXPECT_EQ(QueryText(db.Handle, "PRAGMA integrity_check"), "ok");
}

} // namespace

namespace
{

// Another process asks whether any process holds a lock where SQLite's connections that have the
// write-ahead log open hold one: the -shm's byte 128 and the file's shared range. Reports '1'
// when both are held, '0' when not, 'x' when it cannot tell.
bool LockedElsewhere(const std::string& path, off_t start, off_t length, bool& held)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    held = lock.l_type != F_UNLCK;
    ::close(fd);
    return asked;
}

const nelvo::test::ChildRole looksAtTheLogLocks(
    "DbSharedFile.LooksAtTheLogLocks",
    [](const std::vector<std::string>& args)
    {
        bool index = false;
        bool file = false;
        const bool asked = LockedElsewhere(args.at(0) + "-shm", 128, 1, index)
                           && LockedElsewhere(args.at(0), 0x40000002, 510, file);
        nelvo::test::childReport(!asked ? 'x' : index && file ? '1' : '0');
        return 0;
    });

// A connection opened on another thread for a check of the file and taken over by the opening
// keeps SQLite's locks on the file and its -shm, which others see: another program that opens and
// closes the file meanwhile then leaves the log and its index where they are, and every later
// commit reaches the file.
TEST(DbSharedFile, ATakenOverConnectionKeepsItsLogFromAnotherProgramsClose)
{
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    CreateLibrary(path);
    if (HasFatalFailure())
        return;
    Nelvo::NelvoDb db(path);
    {
        DbError error;
        ASSERT_TRUE(db.LockOpening(error)) << error.ToString();
        Nelvo::NelvoDb checked(path);
        ASSERT_TRUE(checked.OpenForChecks(keyText, {}, error)) << error.ToString();
        EXPECT_EQ(QueryText(checked.Handle, "PRAGMA integrity_check"), "ok");
        ASSERT_TRUE(db.TakeConnection(checked, error)) << error.ToString();
        db.UnlockOpening();
        db.UseWriteAheadLog();
        ASSERT_TRUE(db.SelectCurrentUser("anna", "studio", "AT", error)) << error.ToString();
        ASSERT_TRUE(ImportItem(db, 0, error)) << error.ToString();
    }
    char byte = 0;
    {
        nelvo::test::ChildProcess looker("DbSharedFile.LooksAtTheLogLocks", {path});
        ASSERT_TRUE(looker.awaitReport(byte)) << looker.waitForEnd(0);
        EXPECT_EQ(byte, '1');
        EXPECT_EQ(looker.waitForEnd(), "exit 0");
    }
    nelvo::test::ChildProcess browser("DbSharedFile.AnotherProgramHoldsTheFile", {path});
    ASSERT_TRUE(browser.awaitReport(byte)) << browser.waitForEnd(0);
    ASSERT_EQ(byte, '1');
    browser.release();
    EXPECT_EQ(browser.waitForEnd(), "exit 0");
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));

    DbError error;
    for (int item = 1; item < 5; ++item)
        ASSERT_TRUE(ImportItem(db, item, error)) << error.ToString();
    // Seen by a connection that opens the file now, as after a crash of the host.
    Nelvo::NelvoDb reader(path);
    ASSERT_TRUE(reader.Open(keyText, {}, error)) << error.ToString();
    EXPECT_EQ(Scalar(reader.Handle, "SELECT Count(*) FROM Presets"), 5);
    EXPECT_EQ(Scalar(reader.Handle, "SELECT Count(*) FROM Browsed WHERE A=42"), 1);
    ASSERT_TRUE(reader.Close(error)) << error.ToString();
    ASSERT_TRUE(db.Close(error)) << error.ToString();
}

} // namespace

// The connection is marked in use on the lock file from its opening on: taking it over from the
// connection that opened it leaves no moment without the mark, in which a waiting checker of the
// logs (ours in another process) would take the lock byte and judge the live log nobody's.
TEST(DbSharedFile, ATakenOverConnectionStaysMarkedInUseThroughTheHandOver)
{
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    CreateLibrary(path);
    if (HasFatalFailure())
        return;
    auto db = std::make_unique<Nelvo::NelvoDb>(path);
    Nelvo::NelvoDb checked(path);
    DbError error;
    ASSERT_TRUE(checked.OpenForChecks(keyText, {}, error)) << error.ToString();
    const std::string lockPath = Nelvo::DbFileLock::PathFor(path);
    const int probeFd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probeFd, 0) << lockPath;
    struct stat lockStat{};
    ASSERT_EQ(::fstat(probeFd, &lockStat), 0);
    // A checker that waits in the kernel for the use byte, so that it gets it the moment it is free.
    std::atomic<bool> got{false};
    std::thread checker(
        [&]
        {
            struct flock lock{};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 1;
            lock.l_len = 1;
            if (::fcntl(probeFd, F_OFD_SETLKW, &lock) == 0)
                got = true;
        });
    // Until the kernel shows its request as blocked on the lock file.
    const std::string inode = ":" + std::to_string(lockStat.st_ino) + " ";
    bool blocked = false;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !blocked && std::chrono::steady_clock::now() < deadline;)
    {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            blocked = blocked || (line.find("->") != std::string::npos && line.find(inode) != std::string::npos);
        if (!blocked)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(db->TakeConnection(checked, error)) << error.ToString();
    EXPECT_FALSE(got.load());
    // The checker gets the byte once the connection is closed.
    db.reset();
    checker.join();
    EXPECT_TRUE(got.load());
    ::close(probeFd);
}
