/*
 * Builds the fixture shared by the picker-action tests. SetUp creates a presets database in a
 * temporary folder, fills it with tag groups, tags, authors, banks and presets through the
 * database's own insert calls plus a few raw SQL statements, then refreshes the four containers
 * and points the fake host at them. FakePickerHost turns each request from the actions into a
 * short text entry in its calls list, so tests check what was asked with called or takeCalls. Sql,
 * Number, TagsOf and PresetId read or change the file directly to check results apart from the
 * containers, and ReloadPresets rebuilds the host's single presets list from the table.
 */
#include "PickerActionsDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <atomic>
#include <unistd.h>

namespace
{
}

// Uses find rather than operator[], so a chooser the test never registered in tables answers
// PickerTable::None and the map is left unchanged.
PickerTable FakePickerHost::tableOf(const juce::Component* chooser)
{
    const auto it = tables.find(chooser);
    return it != tables.end() ? it->second : PickerTable::None;
}

void FakePickerHost::updatePresetsChooser(bool notifyPilot, bool refreshColorBars)
{
    // std::to_string prints the bools as 0 or 1, so updatePresetsChooser(false, true) records
    // "updatePresets 0 1", the text the tests compare against.
    calls.push_back("updatePresets " + std::to_string(notifyPilot) + " " + std::to_string(refreshColorBars));
}

void FakePickerHost::repaintPresetRows(const std::set<std::size_t>& rows)
{
    // The set is ordered, so rows {3, 1} always record as "repaintRows 1 3".
    std::string text = "repaintRows";
    for (const auto row : rows)
        text += " " + std::to_string(row);
    calls.push_back(text);
}

void FakePickerHost::showAuthorsTab(bool authorsTab, bool notify)
{
    // The tab shown is always remembered, but the filter switches to authors only when notify is
    // set; a tab shown just for a drag leaves the filter on banks.
    authorsTabShown = authorsTab;
    if (notify)
        filter.authorsInsteadOfBanks = authorsTab;
    calls.push_back(std::string(authorsTab ? "tab Authors" : "tab Banks") + (notify ? " notify" : ""));
}

void FakePickerHost::SetItemColor(std::int64_t itemId, const std::optional<juce::Colour>& colour)
{
    // The colour is recorded as its ARGB value in hex, e.g. 0xff00ff00 gives "itemColor 100001
    // ff00ff00"; no colour records "none".
    calls.push_back(
        "itemColor " + std::to_string(itemId) + " "
        + (colour ? juce::String::toHexString(static_cast<std::int32_t>(colour->getARGB())).toStdString()
                  : std::string("none")));
}

bool FakePickerHost::called(const std::string& call) const
{
    // Matches the whole recorded text, so the same call with other arguments does not count.
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void PickerActionsDb::SetUp()
{
    // The file lives in the fixture's temporary folder, so each test starts from a new database.
    db = std::make_unique<Nelvo::NelvoDb>((folder / "Presets.NelvotrixPresets").string());
    DbError error;
    // Every step asserts; a fatal failure here ends SetUp with the database's error text, and
    // GoogleTest then skips the test body.
    ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    DbError commitError;
    ASSERT_TRUE(db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                          "1700000000", error, commitError))
        << error.ToString() << commitError.ToString();
    bool existed = false;
    ASSERT_TRUE(db->GetOrInsertCurrentUser("tester", "machine", "DE", existed, error)) << error.ToString();

    // id is reused as the out-parameter of each insert; only the two checked values, Dark's 101001
    // and Mine's 100001, are relied on later.
    long long id = 0;
    ASSERT_TRUE(db->InsertTagGroup("Category", error, true, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTagGroup("Mood", error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTagGroup("Empty", error, false, std::nullopt, &id)) << error.ToString();
    // Bass goes into group -1, the built-in Category group.
    ASSERT_TRUE(db->InsertTag("Bass", -1, error, true, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertTag("Dark", 101, error, false, std::nullopt, &id)) << error.ToString();
    // Pins the ID the tests use for Dark, so a change in how tag IDs are assigned fails here
    // rather than deep inside a test.
    ASSERT_EQ(id, 101001);
    ASSERT_TRUE(db->InsertTag("Warm", 101, error, false, std::nullopt, &id)) << error.ToString();
    ASSERT_TRUE(db->InsertAuthorIfMissing("Amy", &id, error)) << error.ToString();
    ASSERT_TRUE(db->InsertAuthorIfMissing("Bob", &id, error)) << error.ToString();
    // Zed is written with raw SQL to give it the ID 10001, above 10000, which the drop tests need
    // for an author that accepts presets.
    Sql("INSERT INTO Authors(ID,Name,CreatedAt,CreatedBy) VALUES(10001,'Zed',1700000000,"
        + std::to_string(db->CurrentUser.ID) + ")");
    long long factory = 0;
    // Factory, named by a file path, is the bank file; Mine is inserted with the opposite flag and
    // must get ID 100001, the 'virtual' bank the drop tests aim at.
    ASSERT_TRUE(
        db->InsertBank("/banks/Factory.fxb", &factory, error, db->CurrentUser.ID, 1700000100, false, 1))
        << error.ToString();
    ASSERT_TRUE(db->InsertBank("Mine", &id, error, db->CurrentUser.ID, 1700000100, true, 0))
        << error.ToString();
    ASSERT_EQ(id, 100001);

    // The same eight bytes serve as the data of every preset.
    const std::uint8_t data[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 1; i <= 5; ++i)
    {
        long long presetId = 0;
        ASSERT_TRUE(db->InsertPreset("P" + std::to_string(i), i, data, 8, error, db->CurrentUser.ID,
                                     1700000200, &presetId))
            << error.ToString();
    }
    // Ratings are set afterwards with SQL; P4 and P5 keep the unrated value they were inserted
    // with.
    Sql("UPDATE Presets SET Rating=2 WHERE Name IN ('P1','P2')");
    Sql("UPDATE Presets SET Rating=4 WHERE Name='P3'");
    // Slots 0 and 1 of Factory hold P1 and P2.
    ASSERT_TRUE(db->InsertBankPreset(factory, 0, PresetId("P1"), false, error)) << error.ToString();
    ASSERT_TRUE(db->InsertBankPreset(factory, 1, PresetId("P2"), false, error)) << error.ToString();
    ASSERT_TRUE(db->InsertPresetTag(PresetId("P1"), 101001, error)) << error.ToString();
    ASSERT_TRUE(db->InsertPresetTag(PresetId("P2"), 101001, error)) << error.ToString();
    ASSERT_TRUE(db->InsertPresetAuthor(PresetId("P1"), 10001, error)) << error.ToString();

    // The containers are built only after all rows exist, and each is refreshed so its Rows start
    // with everything inserted above.
    tagGroups = std::make_unique<Nelvo::CDbTagGroupContainer>(*db);
    tags = std::make_unique<Nelvo::CDbTagContainer>(*db);
    banks = std::make_unique<Nelvo::CDbBankContainer>(*db);
    authors = std::make_unique<Nelvo::CDbAuthorContainer>(*db);
    tagGroups->Refresh();
    tags->Refresh();
    banks->Refresh();
    authors->Refresh();

    // 7 is the same number the fixture passes to its LogCapture.
    host.instance = 7;
    host.db = db.get();
    host.tagGroups = tagGroups.get();
    host.tags = tags.get();
    host.banks = banks.get();
    host.authors = authors.get();
    // Six ratings, 0 to 5; row 0 is the one the drop tests name 'unrated'.
    for (long long r = 0; r <= 5; ++r)
        host.ratings.emplace_back(r);
    // The log is cleared after setup, so messages from building the file never satisfy or disturb
    // a test's log checks.
    ReloadPresets();
    log.entries.clear();
}

void PickerActionsDb::TearDown()
{
    // The captured log is printed only for a failed test, to explain the failure.
    if (HasFailure())
        for (const auto& entry : log.entries)
            std::cerr << "log " << int(entry.level) << ": " << entry.text << "\n";
    // The containers are released before the database they were built on.
    authors.reset();
    banks.reset();
    tags.reset();
    tagGroups.reset();
    db.reset();
}

void PickerActionsDb::Sql(const std::string& sql)
{
    DbError error;
    ASSERT_TRUE(db->Execute(sql.c_str(), error)) << sql << ": " << error.ToString();
}

long long PickerActionsDb::Number(const std::string& sql)
{
    // Stays -1 when the query returns no row, e.g. PresetId for a name not in the table.
    long long value = -1;
    sqlite3_stmt* statement = nullptr;
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
    EXPECT_EQ(sqlite3_prepare_v2(db->Handle, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // statement is null when prepare failed, so the step is skipped and -1 returned.
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    // sqlite3_finalize on a null statement is a harmless no-op, so this runs on every path.
    sqlite3_finalize(statement);
    return value;
}

std::vector<std::string> PickerActionsDb::TagsOf(long long presetId)
{
    std::vector<Nelvo::CDbTagForPreset> found;
    DbError error;
    EXPECT_TRUE(db->SelectTagsForPreset(presetId, found, error)) << error.ToString();
    std::vector<std::string> names;
    for (const auto& tag : found)
        names.push_back(tag.Name);
    // Sorted, so tests compare against a fixed list whatever order the database returns.
    std::sort(names.begin(), names.end());
    return names;
}

long long PickerActionsDb::PresetId(const std::string& name)
{
    return Number("SELECT ID FROM Presets WHERE Name='" + name + "'");
}

void PickerActionsDb::ReloadPresets()
{
    // Cleared first, so a reload never keeps presets that were deleted.
    host.presets.clear();
    sqlite3_stmt* statement = nullptr;
    // Ordering by name gives P1 to P5 as rows 0 to 4, the rows the tests put into drag
    // descriptions.
    ASSERT_EQ(sqlite3_prepare_v2(db->Handle, "SELECT ID,Name,Rating FROM Presets ORDER BY Name", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        Nelvo::CDbPreset preset(sqlite3_column_int64(statement, 0),
                                reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        // The integer column is narrowed to the preset's one-byte Rating.
        preset.Rating = static_cast<std::uint8_t>(sqlite3_column_int(statement, 2));
        host.presets.push_back(preset);
    }
    sqlite3_finalize(statement);
}
