// Setting a presets file aside under a backup name.

#include "DbTempFolder.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

TEST_F(DbRenameToBackupTest, MissingFileFails)
{
    std::string newPath = "unchanged";
    EXPECT_FALSE(db.RenameToBackup(&newPath));
    EXPECT_EQ(newPath, "unchanged");
}

} // namespace
