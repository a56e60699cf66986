// A host process that already holds the system's plain SQLite loads the database code: the file
// that code writes must still be encrypted.

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h> // the system's plain SQLite, which this program links

#include <cstring>
#include <dlfcn.h>
#include <fstream>

namespace
{

TEST(DbInterposition, PlainSqliteInTheProcessDoesNotTakeOver)
{
    // The plain library is loaded and in use before the module comes.
    ASSERT_EQ(std::strncmp(sqlite3_libversion(), "3.", 2), 0);
    ASSERT_EQ(sqlite3_compileoption_used("HAS_CODEC"), 0);

    void* module = dlopen(NELVO_DB_INTERPOSITION_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using CreateFunction = int (*)(const char*, char*, int);
    auto create = reinterpret_cast<CreateFunction>(dlsym(module, "NelvoCreatePresetsFile"));
    ASSERT_NE(create, nullptr) << dlerror();

    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Synth.NelvotrixPresets");
    char cipherVersion[32] = {};
    ASSERT_EQ(create(path.c_str(), cipherVersion, sizeof cipherVersion), 0);
    EXPECT_EQ(std::string(cipherVersion).substr(0, 6), "4.6.1 ") << "the module runs its own SQLCipher";

    char header[16] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    EXPECT_NE(std::memcmp(header, "SQLite format 3", 16), 0);

    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(plain, "SELECT Count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
              SQLITE_NOTADB);
    sqlite3_close(plain);
    dlclose(module);
}

} // namespace
