// Power cuts at every sync point of a presets file's checkpoint, of a transaction in rollback mode,
// of its creation and of its logs put back: whatever the disk then holds (the writes since the
// last sync dropped or torn, each name made, removed or renamed since its folder's last sync kept
// or lost, the lock file with any record written since its last sync), the next opening keeps
// every commit that was synced, holds no later commit without the earlier ones, never opens a
// damaged file (it may set one aside) and never takes the logs the cut left for another file's.

#include "ConvertUIDStringToInt.h"
#include "DbSnapshot.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "PowerCutVfs.h"
#include "PresetsFileOpener.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include <sqlite3.h>

namespace
{

constexpr std::uint16_t instance = 4102;
constexpr std::int32_t ownUid = 0x4E667850; // "NfxP"

class PowerCutTest : public ::testing::Test
{
protected:
    PowerCutTest()
    {
        PowerCutVfs::Install(folder.path().string());
        // The cuts are about what reaches the disk, not about the key: every connection of this
        // program derives its key in one round instead of the file format's many (each opening
        // of the hundreds here would take a tenth of a second of key derivation). Every file it
        // opens it made itself.
        sqlite3* settings = nullptr;
        sqlite3_open(":memory:", &settings);
        sqlite3_exec(settings, "PRAGMA cipher_default_kdf_iter = 1", nullptr, nullptr, nullptr);
        sqlite3_close(settings);
    }

    nelvo::test::TempFolder folder;
    LogCapture log{instance};
    const std::string path = (folder.path() / "Wrap.NelvotrixPresets").string();

    bool OpenAsAnInstance(Nelvo::NelvoDb& db)
    {
        PresetsFileOpener::SContext context{db,       instance,  ownUid, "Fixture Synth",
                                            "tester", "machine", "DE",   {}};
        PresetsFileOpener::SOutcome outcome;
        std::int64_t version = 0;
        DbError error;
        bool existed = false;
        return PresetsFileOpener::OpenPresetsFile(context, outcome, version)
               && db.GetOrInsertCurrentUser("tester", "machine", "DE", existed, error);
    }

    // Commits one bank per name, in order, each told once it returned; false at the first failure.
    static bool Commit(Nelvo::NelvoDb& db, const std::vector<std::string>& names)
    {
        DbError error;
        for (const std::string& name : names)
        {
            long long id = 0;
            if (!db.InsertBank(name, &id, error, db.CurrentUser.ID, 1, true, 0))
                return false;
            PowerCutVfs::CommitReturned();
        }
        return true;
    }

    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return files;
    }

    void PutBack(const std::map<std::string, std::string>& files) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        for (const auto& [file, bytes] : files)
            std::ofstream(file, std::ios::binary) << bytes;
    }

    // Set by a run cut off while it had the logs set aside: what the cut leaves is not checked.
    bool leftAside = false;

    struct Scenario
    {
        const char* what;
        std::function<void()> prepare;
        // Runs until done or the first failure; commits goes to the banks committed in order.
        std::function<void(std::vector<std::string>& commits)> run;
        // Each commit is synced before it returns (rollback mode); else at the next sync.
        bool syncedOnReturn;
    };

    void CutAtEverySync(const Scenario& scenario)
    {
        SCOPED_TRACE(scenario.what);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        scenario.prepare();
        const auto prepared = Files();
        std::vector<std::string> commits;
        PowerCutVfs::Arm(-1, PowerCutVfs::Cut::DropUnsynced);
        scenario.run(commits);
        const int syncs = PowerCutVfs::Syncs();
        PutBack(prepared);
        const std::set<std::string> before = Banks();
        // At each sync, and once the run is over (before anything else is synced).
        for (int at = 0; at <= syncs; ++at)
            // (Everything kept is what a kill leaves, which the opening's own tests cover.)
            for (const auto how : {PowerCutVfs::Cut::DropUnsynced, PowerCutVfs::Cut::TearUnsynced})
            {
                SCOPED_TRACE("cut at sync " + std::to_string(at) + " of " + std::to_string(syncs)
                             + ", unsynced " + (how == PowerCutVfs::Cut::DropUnsynced ? "dropped" : "torn"));
                // Each outcome the cut allows for the names and records left unsynced, or a
                // sample of them drawn from the seed.
                for (std::uint64_t outcome = 0;; ++outcome)
                {
                    PutBack(prepared);
                    commits.clear();
                    leftAside = false;
                    PowerCutVfs::Arm(at, how, outcome, seed, std::max(samples, PowerCutVfs::Enumerated()));
                    scenario.run(commits);
                    ASSERT_EQ(PowerCutVfs::HasCut(), at < syncs);
                    PowerCutVfs::CutNow();
                    const int synced = scenario.syncedOnReturn ? PowerCutVfs::CommitsReturned()
                                                               : PowerCutVfs::CommitsSyncedBeforeTheCut();
                    const std::uint64_t outcomes = PowerCutVfs::Outcomes();
                    SCOPED_TRACE("outcome " + std::to_string(outcome) + " of " + std::to_string(outcomes)
                                 + " (seed " + std::to_string(seed) + "): " + PowerCutVfs::Taken());
                    PowerCutVfs::Restore();
                    if (!leftAside)
                        ExpectSyncedCommitsOrSetAside(commits, synced, before);
                    if (HasFailure() || outcome + 1 >= std::min(outcomes, samples))
                        break;
                }
            }
    }

    // The outcomes tried at each cut that allows more than PowerCutVfs::Enumerated() of them,
    // and the seed they are drawn from: NELVO_POWER_CUT_SAMPLES and NELVO_POWER_CUT_SEED (a
    // failure names its seed). Where a cut allows no more outcomes than the samples, each is
    // tried (NELVO_POWER_CUT_SAMPLES=100000 tries every outcome of these runs).
    static std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise)
    {
        const char* value = std::getenv(name);
        return value != nullptr && *value != 0 ? std::strtoull(value, nullptr, 10) : otherwise;
    }
    const std::uint64_t samples = FromEnvironment("NELVO_POWER_CUT_SAMPLES", PowerCutVfs::Enumerated());
    const std::uint64_t seed = FromEnvironment("NELVO_POWER_CUT_SEED", 61);

    // The banks of the file at the path as the opening leaves it (empty when it cannot be opened).
    std::set<std::string> Banks()
    {
        Nelvo::NelvoDb db(path);
        if (!OpenAsAnInstance(db))
            return {};
        const auto names = DbSnapshot::Query(db.Handle, "SELECT Name FROM Banks WHERE ID <> 0");
        DbError error;
        db.Close(error);
        return {names.begin(), names.end()};
    }

    void ExpectSyncedCommitsOrSetAside(const std::vector<std::string>& commits, int synced,
                                       const std::set<std::string>& before)
    {
        Nelvo::NelvoDb db(path);
        log.entries.clear();
        ASSERT_TRUE(OpenAsAnInstance(db)) << ::testing::PrintToString(log.TextsAt(SLogEntry::Error));
        EXPECT_EQ(DbSnapshot::Query(db.Handle, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        std::string stored;
        DbError error;
        EXPECT_TRUE(db.SelectVSTUID(stored, error)) << error.ToString();
        EXPECT_EQ(stored, RawUIDText(ownUid));
        const auto names = DbSnapshot::Query(db.Handle, "SELECT Name FROM Banks WHERE ID <> 0");
        const std::set<std::string> banks(names.begin(), names.end());
        ASSERT_TRUE(db.Close(error)) << error.ToString();
        // What a power cut leaves beside the file was written against it: its logs are its own.
        EXPECT_FALSE(log.Has(SLogEntry::Warning, "cannot be shown to have been written against it", false))
            << ::testing::PrintToString(log.TextsAt(SLogEntry::Warning));
        if (log.Has(SLogEntry::Info, "The invalid presets file got backed up as ", false))
            return; // set aside, a new file made
        // What was there before and a prefix of the commits, at least those synced.
        std::size_t present = 0;
        while (present < commits.size() && banks.count(commits[present]) == 1)
            ++present;
        EXPECT_GE(static_cast<int>(present), synced) << "a synced commit is lost";
        std::set<std::string> expected = before;
        for (std::size_t i = 0; i < commits.size(); ++i)
            if (i < present)
                expected.insert(commits[i]);
            else
                expected.erase(commits[i]);
        EXPECT_EQ(banks, expected) << "not what was there before and a prefix of the commits";
    }

    static std::vector<std::string> Named(const std::string& prefix, int count)
    {
        std::vector<std::string> names;
        for (int n = 0; n < count; ++n)
            names.push_back(prefix + std::to_string(n) + std::string(600, 'x'));
        return names;
    }

    // Runs the commits and remembers them in commits, up to the first that fails.
    static bool CommitAll(Nelvo::NelvoDb& db, const std::vector<std::string>& names,
                          std::vector<std::string>& commits)
    {
        for (const std::string& name : names)
        {
            commits.push_back(name);
            if (!Commit(db, {name}))
                return false;
        }
        return true;
    }
};

TEST_F(PowerCutTest, CheckpointCutAtAnySyncKeepsTheSyncedCommitsAndOpensNoDamagedFile)
{
    CutAtEverySync(
        {"a checkpoint and a closing",
         [&]
         {
             Nelvo::NelvoDb db(path);
             ASSERT_TRUE(OpenAsAnInstance(db));
             ASSERT_TRUE(Commit(db, Named("Before ", 3)));
             DbError error;
             ASSERT_TRUE(db.Close(error));
         },
         [&](std::vector<std::string>& commits)
         {
             Nelvo::NelvoDb db(path);
             DbError error;
             if (OpenAsAnInstance(db) && CommitAll(db, Named("Bank ", 6), commits)
                 && sqlite3_wal_checkpoint_v2(db.Handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr)
                        == SQLITE_OK)
                 CommitAll(db, Named("Later ", 2), commits);
             db.Close(error);
         },
         false});
}

TEST_F(PowerCutTest, TransactionInRollbackModeCutAtAnySyncKeepsEveryReturnedCommit)
{
    CutAtEverySync({"transactions in rollback mode",
                    [&]
                    {
                        Nelvo::NelvoDb db(path);
                        ASSERT_TRUE(OpenAsAnInstance(db));
                        ASSERT_TRUE(Commit(db, Named("Before ", 3)));
                        DbError error;
                        ASSERT_TRUE(db.Execute("PRAGMA journal_mode=DELETE", error)) << error.ToString();
                        ASSERT_TRUE(db.Close(error));
                    },
                    [&](std::vector<std::string>& commits)
                    {
                        Nelvo::NelvoDb db(path);
                        DbError error;
                        bool existed = false;
                        // As an instance that holds the file in rollback mode.
                        if (db.OpenForChecks(PresetsFileOpener::KeyText(ownUid), {}, error)
                            && db.GetOrInsertCurrentUser("tester", "machine", "DE", existed, error))
                            CommitAll(db, Named("Bank ", 2), commits);
                        db.Close(error);
                    },
                    true});
}

// The logs set aside and put back (as an opening does when the file needs them), then commits
// through them and a checkpoint: the file's log must not lose its name at a cut.
TEST_F(PowerCutTest, LogsPutBackAndCheckpointedCutAtAnySyncKeepTheSyncedCommits)
{
    CutAtEverySync(
        {"logs set aside and put back",
         [&]
         {
             Nelvo::NelvoDb db(path);
             ASSERT_TRUE(OpenAsAnInstance(db));
             ASSERT_TRUE(Commit(db, Named("Before ", 3)));
             // The file as a crash leaves it: its commits only in its log.
             const auto crashed = Files();
             DbError error;
             ASSERT_TRUE(db.Close(error));
             PutBack(crashed);
         },
         [&](std::vector<std::string>& commits)
         {
             Nelvo::NelvoDb db(path);
             DbError error;
             std::string aside;
             // A cut before they are back leaves them set aside, as the opening's Warning says.
             if (!db.SetAsideLogs(&aside) || !db.PutLogsBack(aside) || PowerCutVfs::HasCut())
             {
                 leftAside = true;
                 return;
             }
             if (OpenAsAnInstance(db))
                 CommitAll(db, Named("Bank ", 2), commits)
                     && sqlite3_wal_checkpoint_v2(db.Handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr)
                            == SQLITE_OK;
             db.Close(error);
         },
         false});
}

TEST_F(PowerCutTest, CreationCutAtAnySyncLeavesNoFileOrAWholeOne)
{
    CutAtEverySync({"a creation", [] {},
                    [&](std::vector<std::string>& commits)
                    {
                        Nelvo::NelvoDb db(path);
                        DbError error;
                        if (OpenAsAnInstance(db))
                            CommitAll(db, Named("Bank ", 2), commits);
                        db.Close(error);
                    },
                    false});
}

} // namespace
