// The presets file on disk is an SQLCipher 4 file with default settings: a tool that knows
// nothing of this program reads it with the derived key, and cannot without it.

#include "TempFolder.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{

struct ToolResult
{
    int status = -1;
    std::string output;
};

// Runs the sqlcipher command-line tool on the file with the given input.
ToolResult RunTool(const std::string& path, const std::string& input, const nelvo::test::TempFolder& folder)
{
    // The statements go to the tool through a script file in the folder and a shell redirect, so
    // the derived key never appears on the tool's command line.
    const std::string script = folder.file("input.sql");
    std::ofstream(script) << input;
    // Single quotes keep the paths one shell word each; 2>&1 brings the tool's error messages into
    // output, where the tests look for them.
    const std::string command = "/usr/bin/sqlcipher -batch '" + path + "' < '" + script + "' 2>&1";
    ToolResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    // When the pipe cannot be opened, status stays -1 and output empty, so every expectation on
    // the result fails.
    if (pipe == nullptr)
        return result;
    char buffer[256];
    // Reading to end of file drains everything the tool prints before pclose waits for it and
    // collects its exit status.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        result.output += buffer;
    result.status = ::pclose(pipe);
    return result;
}

TEST(DbFileFormat, ReadableOnlyWithTheDerivedKey)
{
    if (!std::ifstream("/usr/bin/sqlcipher"))
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    {
        Nelvo::NelvoDb db(path);
        DbError error;
        DbError commitError;
        ASSERT_TRUE(db.Open("QJX@Abcd", {}, error)) << error.ToString();
        ASSERT_TRUE(
            db.CreateInitialDatabase("Abcd", "1", "Abcd", "anna", "studio", "AT", "1", error, commitError))
            << error.ToString();
    }

    // A plain SQLite file starts with the 16 bytes "SQLite format 3" and its terminating NUL; an
    // encrypted file must start otherwise.
    char header[16] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    EXPECT_NE(std::memcmp(header, "SQLite format 3", 16), 0);

    const std::string query =
        "SELECT Count(*) FROM sqlite_master WHERE type='table';\nPRAGMA user_version;\n";
    const ToolResult withoutKey = RunTool(path, query, folder);
    EXPECT_NE(withoutKey.status, 0) << withoutKey.output;
    // Without the key, the tool must fail and report the file as not a database.
    EXPECT_NE(withoutKey.output.find("file is not a database"), std::string::npos) << withoutKey.output;

    const std::string key = Nelvo::Db::DeriveKey("QJX@Abcd");
    // The key is spliced into a single-quoted SQL literal, so a quote in it would cut the literal
    // short.
    ASSERT_EQ(key.find('\''), std::string::npos);
    const ToolResult withKey = RunTool(path, "PRAGMA key='" + key + "';\n" + query, folder);
    EXPECT_EQ(withKey.status, 0) << withKey.output;
    EXPECT_EQ(withKey.output, "ok\n12\n11\n");

    // A key derived from a text one character away must not open the file.
    const ToolResult otherKey =
        RunTool(path, "PRAGMA key='" + Nelvo::Db::DeriveKey("QJX@Abce") + "';\n" + query, folder);
    EXPECT_NE(otherKey.status, 0) << otherKey.output;
}

} // namespace

// While an instance has the file open, its last commits lie in the write-ahead log beside the
// file: the tool reads them as well.
TEST(DbFileFormat, ToolReadsCommitsStillInTheLog)
{
    if (!std::ifstream("/usr/bin/sqlcipher"))
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    Nelvo::NelvoDb db(path);
    DbError error;
    DbError commitError;
    ASSERT_TRUE(db.Open("QJX@Abcd", {}, error)) << error.ToString();
    ASSERT_TRUE(
        db.CreateInitialDatabase("Abcd", "1", "Abcd", "anna", "studio", "AT", "1", error, commitError))
        << error.ToString();
    ASSERT_TRUE(db.Execute("INSERT INTO Info(Key,Value)VALUES('Extra','42')", error)) << error.ToString();
    // The connection is still open, so its last commit, the Extra row, still sits in this log and
    // not yet in the file.
    ASSERT_TRUE(std::ifstream(path + "-wal").good());

    const std::string key = Nelvo::Db::DeriveKey("QJX@Abcd");
    const ToolResult withKey =
        RunTool(path,
                "PRAGMA key='" + key
                    + "';\nPRAGMA journal_mode;\nSELECT Value FROM Info WHERE Key='Extra';\n"
                      "PRAGMA user_version;\n",
                folder);
    EXPECT_EQ(withKey.status, 0) << withKey.output;
    // The extra second line is journal_mode reporting wal, so the tool reads the file with its
    // log.
    EXPECT_EQ(withKey.output, "ok\nwal\n42\n11\n");
}
