// Setting a presets file aside under a backup name.

#include "DbTempFolder.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

void Write(const std::string& path, const std::string& content)
{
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
    DbTempFolder folder;
    Nelvo::NelvoDb db{folder.File("Presets.db")};
};

TEST_F(DbRenameToBackupTest, TakesTheFirstFreeNumberAndReplacesNothing)
{
    Write(folder.File("Presets.db"), "current");
    Write(folder.File("Presets_(1).db"), "one");
    Write(folder.File("Presets_(2).db"), "two");
    std::string newPath;
    ASSERT_TRUE(db.RenameToBackup(&newPath));
    EXPECT_EQ(newPath, folder.File("Presets_(3).db"));
    EXPECT_EQ(Read(newPath), "current");
    EXPECT_EQ(Read(folder.File("Presets_(1).db")), "one");
    EXPECT_EQ(Read(folder.File("Presets_(2).db")), "two");
    EXPECT_FALSE(db.Exists());
}

TEST_F(DbRenameToBackupTest, NameTextReplacesTheStem)
{
    Write(folder.File("Presets.db"), "current");
    std::string newPath;
    ASSERT_TRUE(db.RenameToBackup(&newPath, "Old"));
    EXPECT_EQ(newPath, folder.File("Old_(1).db"));
}

TEST_F(DbRenameToBackupTest, JournalMovesWithTheFile)
{
    Write(folder.File("Presets.db"), "current");
    Write(folder.File("Presets.db-journal"), "hot journal");
    // A stray journal beside a free name makes that name taken as well.
    Write(folder.File("Presets_(1).db-journal"), "stray");
    ASSERT_TRUE(db.RenameToBackup());
    EXPECT_EQ(Read(folder.File("Presets_(2).db")), "current");
    EXPECT_EQ(Read(folder.File("Presets_(2).db-journal")), "hot journal");
    EXPECT_FALSE(std::filesystem::exists(folder.File("Presets.db-journal")));
    EXPECT_EQ(Read(folder.File("Presets_(1).db-journal")), "stray");
}

// A file that a connection has open stays where that connection writes, whether the connection
// is in this process or another; once it is closed, the file moves.
TEST_F(DbRenameToBackupTest, FileThatAnotherConnectionHasOpenStays)
{
    constexpr const char* keyText = "QJX@Held";
    for (const bool otherProcess : {false, true})
    {
        SCOPED_TRACE(otherProcess ? "held by another process" : "held by another connection of this process");
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(entry.path());

        int opened[2];
        int go[2];
        ASSERT_EQ(::pipe(opened), 0);
        ASSERT_EQ(::pipe(go), 0);
        pid_t child = -1;
        auto holder = std::make_unique<Nelvo::NelvoDb>(db.Path);
        if (otherProcess)
        {
            child = ::fork();
            ASSERT_GE(child, 0);
        }
        if (child == 0 || !otherProcess)
        {
            DbError error;
            const bool ok = holder->Open(keyText, {}, error) && holder->Execute("CREATE TABLE T(A)", error);
            if (child == 0)
            {
                ::close(go[1]);
                (void)!::write(opened[1], ok ? "1" : "0", 1);
                char byte = 0;
                (void)!::read(go[0], &byte, 1);
                ::_exit(holder->Close(error) ? 0 : 1);
            }
            ASSERT_TRUE(ok) << error.ToString();
        }
        else
        {
            char byte = 0;
            ASSERT_EQ(::read(opened[0], &byte, 1), 1);
            ASSERT_EQ(byte, '1');
        }

        std::string newPath = "unchanged";
        EXPECT_FALSE(db.RenameToBackup(&newPath));
        EXPECT_EQ(newPath, "unchanged");
        EXPECT_TRUE(db.Exists());
        EXPECT_TRUE(std::filesystem::exists(db.Path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(folder.File("Presets_(1).db")));

        if (otherProcess)
        {
            ::close(go[1]);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        else
        {
            DbError error;
            ASSERT_TRUE(holder->Close(error)) << error.ToString();
            ::close(go[1]);
        }
        holder.reset();
        for (const int fd : {opened[0], opened[1], go[0]})
            ::close(fd);

        ASSERT_TRUE(db.RenameToBackup(&newPath));
        EXPECT_EQ(newPath, folder.File("Presets_(1).db"));
        EXPECT_FALSE(db.Exists());
    }
}

TEST_F(DbRenameToBackupTest, MissingFileFails)
{
    std::string newPath = "unchanged";
    EXPECT_FALSE(db.RenameToBackup(&newPath));
    EXPECT_EQ(newPath, "unchanged");
}

} // namespace
