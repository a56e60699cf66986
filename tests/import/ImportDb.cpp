/*
 * Sets up a fresh presets database in the fixture's temporary folder and wraps SQLite queries on
 * its handle for test checks. The constructor opens and creates the database, inserts the built-in
 * tag groups, then the category, expression and genre tags, then one user tag and one author whose
 * IDs must match mine and alice. Every failure is recorded with EXPECT, so a test goes on and
 * reports the database error text.
 */
#include "ImportDb.h"

#include "BuiltInTags.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

// folder is declared before db, so the temporary folder exists when the database path is formed;
// context takes db.get() after db is built.
ImportDb::ImportDb(std::uint16_t instance)
    : db(std::make_unique<Nelvo::NelvoDb>((folder.path() / "Test.NelvotrixPresets").string())),
      context{instance, db.get()}
{
    DbError error, commitError;
    EXPECT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    EXPECT_TRUE(db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                          "1700000000", error, commitError))
        << error.ToString() << commitError.ToString();
    long long id = 0;
    // Groups go in before tags, since each built-in tag refers to its group's ID.
    for (const auto& [groupId, group] : Nelvo::BuiltInTagGroups)
        EXPECT_TRUE(db->InsertTagGroup(group.Name, error, true, std::nullopt, &id)) << error.ToString();
    for (const auto* table :
         {&Nelvo::BuiltInCategoryTags, &Nelvo::BuiltInExpressionTags, &Nelvo::BuiltInGenreTags})
        for (const auto& [tagId, tag] : *table)
            EXPECT_TRUE(db->InsertTag(tag.Name, tag.Group->ID, error, true, std::nullopt, &id))
                << error.ToString();
    // Group -1 and false make a user tag; the ID check ties the mine constant to the IDs the
    // built-in tags leave free.
    EXPECT_TRUE(db->InsertTag("Mine", -1, error, false, std::nullopt, &id)) << error.ToString();
    EXPECT_EQ(id, mine);
    EXPECT_TRUE(db->InsertAuthorIfMissing("Alice", &id, error)) << error.ToString();
    EXPECT_EQ(id, alice);
}

std::vector<long long> ImportDb::Column(const std::string& sql) const
{
    std::vector<long long> values;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // The null check skips stepping when prepare failed, leaving an empty result.
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        values.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    return values;
}

std::vector<std::string> ImportDb::Texts(const std::string& sql) const
{
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
    {
        const auto* text = sqlite3_column_text(statement, 0);
        // A NULL column value becomes an empty string.
        values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return values;
}

long long ImportDb::Scalar(const std::string& sql) const
{
    const auto values = Column(sql);
    EXPECT_EQ(values.size(), 1u) << sql;
    // With no rows it returns -999; with several rows the EXPECT fails, but the first value is
    // still returned.
    return values.empty() ? -999 : values.front();
}

std::vector<std::uint8_t> ImportDb::Data(long long presetId) const
{
    std::vector<std::uint8_t> data;
    DbError error;
    EXPECT_TRUE(db->GetPresetData(presetId, data, error)) << error.ToString();
    return data;
}

void ImportDb::Exec(const std::string& sql) const
{
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db->Handle, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << sql << ": " << (message != nullptr ? message : "");
    // Frees the error text sqlite3_exec may have set.
    sqlite3_free(message);
}
