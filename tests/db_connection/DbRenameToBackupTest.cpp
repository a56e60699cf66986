// Setting a presets file aside under a backup name.

#include "ChildProcess.h"
#include "TempFolder.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

void Write(const std::string& path, const std::string& content)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any later read.
    std::ofstream(path, std::ios::binary) << content;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class DbRenameToBackupTest : public ::testing::Test
{
protected:
    nelvo::test::TempFolder folder;
    // The folder is declared first, so it exists before db is built from a path inside it; each
    // test gets a fresh folder.
    Nelvo::NelvoDb db{folder.file("Presets.db")};
};

TEST_F(DbRenameToBackupTest, TakesTheFirstFreeNumberAndReplacesNothing)
{
    Write(folder.file("Presets.db"), "current");
    Write(folder.file("Presets_(1).db"), "one");
    Write(folder.file("Presets_(2).db"), "two");
    std::string newPath;
    // With _(1) and _(2) taken, the rename picks _(3), leaves both existing backups unchanged, and
    // no file remains at the original path.
    ASSERT_TRUE(db.RenameToBackup(&newPath));
    EXPECT_EQ(newPath, folder.file("Presets_(3).db"));
    EXPECT_EQ(Read(newPath), "current");
    EXPECT_EQ(Read(folder.file("Presets_(1).db")), "one");
    EXPECT_EQ(Read(folder.file("Presets_(2).db")), "two");
    EXPECT_FALSE(db.Exists());
}

TEST_F(DbRenameToBackupTest, NameTextReplacesTheStem)
{
    Write(folder.file("Presets.db"), "current");
    std::string newPath;
    ASSERT_TRUE(db.RenameToBackup(&newPath, "Old"));
    // The given text replaces the stem "Presets", while the "_(n).db" suffix is kept.
    EXPECT_EQ(newPath, folder.file("Old_(1).db"));
}

TEST_F(DbRenameToBackupTest, JournalMovesWithTheFile)
{
    Write(folder.file("Presets.db"), "current");
    Write(folder.file("Presets.db-journal"), "hot journal");
    // A stray journal beside a free name makes that name taken as well.
    Write(folder.file("Presets_(1).db-journal"), "stray");
    // Number 1 counts as taken because of its stray journal, so the file and its journal both land
    // on _(2).
    ASSERT_TRUE(db.RenameToBackup());
    EXPECT_EQ(Read(folder.file("Presets_(2).db")), "current");
    EXPECT_EQ(Read(folder.file("Presets_(2).db-journal")), "hot journal");
    EXPECT_FALSE(std::filesystem::exists(folder.file("Presets.db-journal")));
    EXPECT_EQ(Read(folder.file("Presets_(1).db-journal")), "stray");
}

// Another process that opens the presets file at args[0] with the key text args[1] and writes to
// it, reports '1' (or '0' on failure) and holds it open until released.
const nelvo::test::ChildRole holdsTheFileOpen("DbRenameToBackup.HoldsTheFileOpen",
                                              [](const std::vector<std::string>& args)
                                              {
                                                  Nelvo::NelvoDb holder(args.at(0));
                                                  DbError error;
                                                  // The table is created so that this connection has
                                                  // written to the file before it reports success.
                                                  const bool ok = holder.Open(args.at(1), {}, error)
                                                                  && holder.Execute("CREATE TABLE T(A)", error);
                                                  nelvo::test::childReport(ok ? '1' : '0');
                                                  nelvo::test::childAwaitRelease();
                                                  // Exits 0 only when both the earlier work and the
                                                  // close succeed.
                                                  return holder.Close(error) && ok ? 0 : 1;
                                              });

// A file that a connection has open stays where that connection writes, whether the connection
// is in this process or another; once it is closed, the file moves.
TEST_F(DbRenameToBackupTest, FileThatAnotherConnectionHasOpenStays)
{
    constexpr const char* keyText = "QJX@Held";
    // The same checks run twice: first against a second connection in this process, then against a
    // child process.
    for (const bool otherProcess : {false, true})
    {
        SCOPED_TRACE(otherProcess ? "held by another process" : "held by another connection of this process");
        // Emptying the folder makes the second pass start with no file, log or backup left over
        // from the first pass.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());

        std::unique_ptr<Nelvo::NelvoDb> holder;
        std::unique_ptr<nelvo::test::ChildProcess> child;
        if (otherProcess)
        {
            child = std::make_unique<nelvo::test::ChildProcess>("DbRenameToBackup.HoldsTheFileOpen",
                                                                std::vector<std::string>{db.Path, keyText});
            char byte = 0;
            // When no report arrives, the child's end state goes into the failure message.
            ASSERT_TRUE(child->awaitReport(byte)) << child->waitForEnd(0);
            ASSERT_EQ(byte, '1');
        }
        else
        {
            holder = std::make_unique<Nelvo::NelvoDb>(db.Path);
            DbError error;
            ASSERT_TRUE(holder->Open(keyText, {}, error) && holder->Execute("CREATE TABLE T(A)", error))
                << error.ToString();
        }

        // A value the call must not touch, so a failed rename can be seen to leave the
        // out-parameter alone.
        std::string newPath = "unchanged";
        EXPECT_FALSE(db.RenameToBackup(&newPath));
        EXPECT_EQ(newPath, "unchanged");
        EXPECT_TRUE(db.Exists());
        // The -wal file beside the database shows that the holder writes ahead into a log and that
        // this log was not moved.
        EXPECT_TRUE(std::filesystem::exists(db.Path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(folder.file("Presets_(1).db")));

        if (otherProcess)
        {
            child->release();
            EXPECT_EQ(child->waitForEnd(), "exit 0");
        }
        else
        {
            DbError error;
            ASSERT_TRUE(holder->Close(error)) << error.ToString();
        }

        // Once the holder is closed, the same call succeeds and takes number 1, which the failed
        // call left free.
        ASSERT_TRUE(db.RenameToBackup(&newPath));
        EXPECT_EQ(newPath, folder.file("Presets_(1).db"));
        EXPECT_FALSE(db.Exists());
    }
}

TEST_F(DbRenameToBackupTest, MissingFileFails)
{
    std::string newPath = "unchanged";
    // With no file at the path there is nothing to move, so the call fails and leaves newPath as
    // it was.
    EXPECT_FALSE(db.RenameToBackup(&newPath));
    EXPECT_EQ(newPath, "unchanged");
}

} // namespace
