/*
 * Builds each test's world. It creates and initialises a presets file in a temporary folder and
 * builds the four containers over it. It then writes the seed rows straight through the database,
 * so no container is told about them. Next it attaches the recorders and refreshes every
 * container, which fills Rows and logs events. Finally it empties the log so each test starts
 * clean. TearDown destroys the containers before the database they were built on. StoredColor
 * reads one value past the containers with raw SQLite calls, and CloseDb makes every later
 * container read fail.
 */
#include "ContainersDb.h"

#include <sqlite3.h>

#include <atomic>
#include <unistd.h>

namespace
{

// Each container gets its own regular recorder, but all four share one simple recorder and one
// error recorder. Their lines therefore interleave in the single log.
template <typename Container, typename Recorder>
void Attach(Container& container, Recorder& regular, SimpleRecorder& simple, ErrorRecorder& errors)
{
    container.RegularListeners.add(&regular);
    container.SimpleListeners.add(&simple);
    container.ErrorListeners.add(&errors);
}
} // namespace

void ContainersDb::SetUp()
{
    db = std::make_unique<Nelvo::NelvoDb>((folder / "Presets.NelvotrixPresets").string());
    DbError error;
    ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    DbError commitError;
    // Both error objects are printed because the failure could be recorded in either one.
    ASSERT_TRUE(db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                          "1700000000", error, commitError))
        << error.ToString() << commitError.ToString();

    // Each container takes *db, so db must be open before this and must still exist until the
    // containers are gone.
    tagGroups = std::make_unique<Nelvo::CDbTagGroupContainer>(*db);
    tags = std::make_unique<Nelvo::CDbTagContainer>(*db);
    banks = std::make_unique<Nelvo::CDbBankContainer>(*db);
    authors = std::make_unique<Nelvo::CDbAuthorContainer>(*db);

    long long id = 0;
    // The flag is true for Category and Bass, the rows the header lists as built-in. The resulting
    // IDs are those shown in the header.
    ASSERT_TRUE(db->InsertTagGroup("Category", error, true, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTagGroup("Mood", error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTag("Bass", -1, error, true, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTag("Dark", 101, error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertAuthorIfMissing("Bob", &id, error)) << error.ToString();
    ASSERT_TRUE(db->InsertAuthorIfMissing("Dora", &id, error)) << error.ToString();
    ASSERT_TRUE(db->InsertBank("Mine", &id, error, db->CurrentUser.ID, 1700000100, true, 0))
        << error.ToString();

    // The recorders are attached before the refreshes so those reloads pass through them. Their
    // events are then discarded at the log.clear below.
    Attach(*tagGroups, tagGroupRecorder, simpleRecorder, errorRecorder);
    Attach(*tags, tagRecorder, simpleRecorder, errorRecorder);
    Attach(*banks, bankRecorder, simpleRecorder, errorRecorder);
    Attach(*authors, authorRecorder, simpleRecorder, errorRecorder);
    tagGroups->Refresh();
    tags->Refresh();
    banks->Refresh();
    authors->Refresh();
    // Checks the seed before any test relies on it. The names are sorted, with the "<no author>"
    // row first.
    ASSERT_EQ(Names(*authors), (std::vector<std::string>{"<no author>", "Bob", "Dora"}));
    log.clear();
}

void ContainersDb::TearDown()
{
    // The containers go first because they were built on *db.
    authors.reset();
    banks.reset();
    tags.reset();
    tagGroups.reset();
    db.reset();
}

std::optional<std::int32_t> ContainersDb::StoredColor(const std::string& table, long long id)
{
    std::optional<std::int32_t> color;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT Color FROM " + table + " WHERE ID=" + std::to_string(id);
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // A null statement after a failed prepare, a missing row, or a NULL column all leave color
    // empty.
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW
        && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        color = sqlite3_column_int(statement, 0);
    // sqlite3_finalize accepts a null statement, so this runs on every path.
    sqlite3_finalize(statement);
    return color;
}

void ContainersDb::CloseDb()
{
    DbError error;
    // A failing ASSERT here only returns from CloseDb. The calling test carries on, with the
    // failure already recorded.
    ASSERT_TRUE(db->Close(error)) << error.ToString();
}
