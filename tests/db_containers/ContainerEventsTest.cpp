// The order of the events that the containers give for refills, inserts, deletes and updates,
// successful or failing, as recording listeners see them.

#include "ContainersDb.h"

#include <sqlite3.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using Nelvo::CDbAuthor;
using Nelvo::CDbBank;
using Nelvo::CDbTag;
using Nelvo::CDbTagGroup;
using Strings = std::vector<std::string>;

namespace
{

// One parameterised case. Name becomes the test's name. Act runs against a freshly set-up fixture.
// Expected is the whole event log the recorders must have written, with nothing more or less.
// Check runs after the log is compared, and a nullptr skips it.
struct Scenario
{
    const char* Name;
    std::function<void(ContainersDb&)> Act;
    Strings Expected;
    std::function<void(ContainersDb&)> Check;
};

// googletest finds this overload for the parameter type, so a failing case prints its scenario
// name instead of the struct's raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.Name;
}

// Builds a loose record with only an ID and a name, for passing to container callbacks. For
// example, Author(1, "Bob") stands for the fixture's Bob, who is not any element of Rows.
CDbAuthor Author(long long id, const char* name)
{
    return CDbAuthor(id, name);
}

// Dora (ID 2) is selected in the author table during every scenario.
const std::vector<Scenario> scenarios{
    {"RefillReadsRowsAddedBehindTheContainer",
     [](ContainersDb& t)
     {
         // Anna goes straight into the file through db, so no container is told and the log stays
         // empty until Refresh reloads. The {2} in the expected lines is the author recorder's
         // Selection, added during BeforeListFilled.
         DbError error;
         long long id = 0;
         ASSERT_TRUE(t.db->InsertAuthorIfMissing("Anna", &id, error));
         t.authors->Refresh();
     },
     {"R BeforeListFilled author", "R AfterListFilled author {2}", "S ListFilled author {2}"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Anna", "Bob", "Dora"}));
     }},

    {"InsertBeforeTheSelectionReloadsAndKeepsTheRememberedIds",
     [](ContainersDb& t)
     {
         DbError error;
         // The starting value -7 proves Insert overwrites id. Bob is 1 and Dora is 2, so the next
         // author gets 3.
         long long id = -7;
         ASSERT_TRUE(t.authors->Insert("Anna", error, "Anna", "", "Smith", "", "note", &id))
             << error.ToString();
         EXPECT_EQ(id, 3);
     },
     {"S ItemInserted 'Anna'#3", "R BeforeItemAdded 'Anna'#3", "R AfterItemAdded 'Anna'#3 {2}",
      "S ItemAddedToList 'Anna'#3 {2}"},
     [](ContainersDb& t)
     {
         // The remembered row moved from index 2 to 3.
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Anna", "Bob", "Dora"}));
         // Anna sorts before Bob, so she lands at index 1. The fields set through Insert and the
         // creating user are read back from the reloaded row.
         EXPECT_EQ(t.authors->Rows[1].FirstName, "Anna");
         EXPECT_EQ(t.authors->Rows[1].Comment, "note");
         EXPECT_EQ(t.authors->Rows[1].CreatedBy, t.db->CurrentUser.ID);
         EXPECT_EQ(t.authors->Rows[3].ID, 2);
     }},

    {"DeletedReloadsEvenWhenGivenOneOfItsOwnRows",
     [](ContainersDb& t)
     {
         DbError error;
         // Bob is removed behind the container. Deleted is then handed the container's own
         // Rows[1], and it still reloads instead of erasing in place, as the After events and the
         // reloaded names show.
         ASSERT_TRUE(t.db->DeleteRow("Authors", "ID", 1, error)) << error.ToString();
         t.authors->Deleted(t.authors->Rows[1]);
     },
     {"S ItemDeleted 'Bob'#1", "R BeforeItemRemoved 'Bob'#1", "R AfterItemRemoved 'Bob'#1 {2}",
      "S ItemRemovedFromList 'Bob'#1 {2}"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Dora"}));
     }},

    {"UpdatedWithAValidIndexRenamesInPlaceWithoutReading",
     [](ContainersDb& t)
     {
         DbError error;
         CDbAuthor changed = t.authors->Rows[1];
         changed.Name = "Robert";
         ASSERT_TRUE(t.db->UpdateAuthor(changed, t.authors->Rows[1], error)) << error.ToString();
         long long id = 0;
         // Anna is written to the file here but never shows up in Rows. This proves that an
         // in-place rename with a valid index reads nothing.
         ASSERT_TRUE(t.db->InsertAuthorIfMissing("Anna", &id, error)); // not seen: nothing is read
         t.authors->Updated(changed, t.authors->Rows[1], 1);
     },
     {"S ItemUpdated 'Robert'#1 was 'Bob'#1 @1", "R BeforeItemModified 'Robert'#1 was 'Bob'#1 @1",
      "R AfterItemModified 'Robert'#1 was 'Bob'#1 @1", "S ItemModifiedInList 'Robert'#1 was 'Bob'#1 @1"},
     [](ContainersDb& t) {
         // The list is not re-sorted: Robert stays at index 1 ahead of Dora.
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Robert", "Dora"}));
     }},

    {"UpdatedWithAnIndexPastTheEndReloads",
     [](ContainersDb& t)
     {
         DbError error;
         CDbAuthor changed = t.authors->Rows[1];
         changed.Name = "Robert";
         ASSERT_TRUE(t.db->UpdateAuthor(changed, t.authors->Rows[1], error)) << error.ToString();
         // Rows holds 3 entries (indices 0 to 2), so index 3 is past the end and the container
         // reloads. After the reload, Robert sorts after Dora.
         t.authors->Updated(changed, Author(1, "Bob"), 3);
     },
     {"S ItemUpdated 'Robert'#1 was 'Bob'#1 @3", "R BeforeItemModified 'Robert'#1 was 'Bob'#1 @3",
      "R AfterItemModified 'Robert'#1 was 'Bob'#1 @3", "S ItemModifiedInList 'Robert'#1 was 'Bob'#1 @3"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Dora", "Robert"}));
     }},

    {"FailedRefreshKeepsTheRowsAndGivesNoAfterCall",
     [](ContainersDb& t)
     {
         // With the file closed, the reload fails. The regular listener gets its Before call but
         // no After call. E and S both get FillListFailed with the code the closed file produced,
         // logged as 2.
         t.CloseDb();
         t.authors->Refresh();
     },
     {"R BeforeListFilled author", "E FillListFailed author error 2", "S FillListFailed author error 2"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Bob", "Dora"}));
     }},

    {"InsertWhoseReloadFails",
     [](ContainersDb& t)
     {
         t.CloseDb();
         // Ghost (ID 9) was never stored. The failing reload stops after BeforeItemAdded, and the
         // cached rows stay at the 3 from SetUp.
         t.authors->Inserted(Author(9, "Ghost"));
     },
     {"S ItemInserted 'Ghost'#9", "R BeforeItemAdded 'Ghost'#9", "E AddToListFailed 'Ghost'#9 error 2",
      "S AddToListFailed 'Ghost'#9 error 2"},
     [](ContainersDb& t) { EXPECT_EQ(t.authors->Rows.size(), 3u); }},

    {"DeleteWhoseReloadFails",
     [](ContainersDb& t)
     {
         t.CloseDb();
         // Same path as a failed insert: S hears the delete, R gets only BeforeItemRemoved, and E
         // and S get RemoveFromListFailed.
         t.authors->Deleted(Author(1, "Bob"));
     },
     {"S ItemDeleted 'Bob'#1", "R BeforeItemRemoved 'Bob'#1", "E RemoveFromListFailed 'Bob'#1 error 2",
      "S RemoveFromListFailed 'Bob'#1 error 2"},
     [](ContainersDb& t) { EXPECT_EQ(t.authors->Rows.size(), 3u); }},

    {"UpdateWhoseReloadFails",
     [](ContainersDb& t)
     {
         t.CloseDb();
         // Index 7 is past the end, so a reload is tried. It fails and leaves Bob's old name in
         // Rows.
         t.authors->Updated(Author(1, "Robert"), Author(1, "Bob"), 7);
     },
     {"S ItemUpdated 'Robert'#1 was 'Bob'#1 @7", "R BeforeItemModified 'Robert'#1 was 'Bob'#1 @7",
      "E ModifyInListFailed 'Robert'#1 was 'Bob'#1 @7 error 2",
      "S ModifyInListFailed 'Robert'#1 was 'Bob'#1 @7 error 2"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Bob", "Dora"}));
     }},

    {"FailuresReportedByOthersAreForwardedWithoutReload",
     [](ContainersDb& t)
     {
         DbError error;
         // 787 is an arbitrary code set by hand. The log shows it unchanged.
         error.Code = 787;
         // Failures reported from outside go only to the error and simple listeners. The regular
         // listener hears nothing, and nothing is reloaded.
         t.authors->DeleteFailed(Author(1, "Bob"), error);
         t.authors->UpdateFailed(Author(1, "Robert"), Author(1, "Bob"), 1, error);
     },
     {"E DeleteFailed 'Bob'#1 error 787", "S DeleteFailed 'Bob'#1 error 787",
      "E UpdateFailed 'Robert'#1 was 'Bob'#1 @1 error 787",
      "S UpdateFailed 'Robert'#1 was 'Bob'#1 @1 error 787"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.authors), (Strings{"<no author>", "Bob", "Dora"}));
     }},

    {"AuthorInsertThatTheDatabaseRefuses",
     [](ContainersDb& t)
     {
         DbError error;
         // Bob already exists, so the file refuses him with SQLite's unique-constraint code, 2067.
         // The failure names Bob with ID 0 because he was never stored.
         EXPECT_FALSE(t.authors->Insert("Bob", error, "", "", "", "", ""));
         EXPECT_EQ(error.Code, SQLITE_CONSTRAINT_UNIQUE);
     },
     {"E InsertFailed 'Bob'#0 error 2067", "S InsertFailed 'Bob'#0 error 2067"},
     nullptr},

    {"AuthorInsertIfMissingOfAStoredNameTellsNobody",
     [](ContainersDb& t)
     {
         DbError error;
         // Dora is already stored, so this succeeds and no listener hears anything.
         EXPECT_TRUE(t.authors->InsertIfMissing("Dora", error)) << error.ToString();
     },
     {},
     nullptr},

    {"AuthorInsertIfMissingOfANewName",
     [](ContainersDb& t)
     {
         DbError error;
         // "dora" differs from "Dora" only in case, yet it counts as new and gets ID 3, with the
         // full insert sequence.
         EXPECT_TRUE(t.authors->InsertIfMissing("dora", error)) << error.ToString();
     },
     {"S ItemInserted 'dora'#3", "R BeforeItemAdded 'dora'#3", "R AfterItemAdded 'dora'#3 {2}",
      "S ItemAddedToList 'dora'#3 {2}"},
     [](ContainersDb& t) { EXPECT_EQ(t.authors->Rows.size(), 4u); }},

    {"BuiltInTagGroupInsertTellsNobody",
     [](ContainersDb& t)
     {
         DbError error;
         long long id = 0;
         // A built-in group gets a negative ID: -2, following Category at -1. No listener is told
         // and Rows is not reloaded, so Expression is missing from the names.
         EXPECT_TRUE(t.tagGroups->Insert(true, 0xff00ff00, "Expression", error, &id)) << error.ToString();
         EXPECT_EQ(id, -2);
     },
     {},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.tagGroups), (Strings{"Category", "Mood"}));
     }},

    {"FailingBuiltInTagGroupInsertIsTold",
     [](ContainersDb& t)
     {
         DbError error;
         // A built-in insert that fails is still reported, even though a built-in insert that
         // succeeds is not.
         EXPECT_FALSE(t.tagGroups->Insert(true, std::nullopt, "Category", error));
     },
     {"E InsertFailed 'Category'#0 error 2067", "S InsertFailed 'Category'#0 error 2067"},
     nullptr},

    {"UserTagGroupInsert",
     [](ContainersDb& t)
     {
         DbError error;
         // A user group gets ID 102 after Mood's 101. The tag-group recorder has no Selection, so
         // the ID sets log as {}.
         EXPECT_TRUE(t.tagGroups->Insert(false, std::nullopt, "Era", error)) << error.ToString();
     },
     {"S ItemInserted 'Era'#102", "R BeforeItemAdded 'Era'#102", "R AfterItemAdded 'Era'#102 {}",
      "S ItemAddedToList 'Era'#102 {}"},
     [](ContainersDb& t) {
         EXPECT_EQ(ContainersDb::Names(*t.tagGroups), (Strings{"Category", "Mood", "Era"}));
     }},

    {"BuiltInTagInsertTellsNobody",
     [](ContainersDb& t)
     {
         DbError error;
         long long id = 0;
         // A built-in tag in group -1 (Category) gets ID -102, following Bass at -101, and no one
         // is told.
         EXPECT_TRUE(t.tags->Insert(true, 0xff66ffff, "Pads", -1, error, &id)) << error.ToString();
         EXPECT_EQ(id, -102);
     },
     {},
     nullptr},

    {"UserTagInsertCarriesItsGroup",
     [](ContainersDb& t)
     {
         DbError error;
         // Light goes into group 101 (Mood) and gets ID 101002, following Dark at 101001.
         EXPECT_TRUE(t.tags->Insert(false, std::nullopt, "Light", 101, error)) << error.ToString();
     },
     {"S ItemInserted 'Light'#101002", "R BeforeItemAdded 'Light'#101002",
      "R AfterItemAdded 'Light'#101002 {}", "S ItemAddedToList 'Light'#101002 {}"},
     [](ContainersDb& t)
     {
         EXPECT_EQ(ContainersDb::Names(*t.tags), (Strings{"Bass", "Dark", "Light"}));
         EXPECT_EQ(t.tags->Rows.back().TagGroupID, 101);
     }},

    {"VirtualBankInsert",
     [](ContainersDb& t)
     {
         DbError error;
         // The last argument becomes the bank's AuthorID, 2 (Dora). Its name is filled in when the
         // container reloads. The ID is 100002, following Mine at 100001.
         EXPECT_TRUE(t.banks->InsertVirtualBank("Favourites", error, t.db->CurrentUser.ID, 1700000500, 2))
             << error.ToString();
     },
     {"S ItemInserted 'Favourites'#100002", "R BeforeItemAdded 'Favourites'#100002",
      "R AfterItemAdded 'Favourites'#100002 {}", "S ItemAddedToList 'Favourites'#100002 {}"},
     [](ContainersDb& t)
     {
         EXPECT_EQ(ContainersDb::Names(*t.banks), (Strings{"<no bank>", "Favourites", "Mine"}));
         EXPECT_EQ(t.banks->Rows[1].AuthorID, 2);
         EXPECT_EQ(t.banks->Rows[1].AuthorName, "Dora");
     }},

    {"VirtualBankOfAStoredNameIsRefused",
     [](ContainersDb& t)
     {
         DbError error;
         // Mine already exists, so the unique constraint refuses the insert with 2067.
         EXPECT_FALSE(t.banks->InsertVirtualBank("Mine", error, t.db->CurrentUser.ID, 1700000500, 0));
     },
     {"E InsertFailed 'Mine'#0 error 2067", "S InsertFailed 'Mine'#0 error 2067"},
     nullptr},
};

// Joins the fixture to the Scenario parameter, so each entry in scenarios runs on its own fresh
// file.
class ContainerEvents : public ContainersDb, public ::testing::WithParamInterface<Scenario>
{
};

TEST_P(ContainerEvents, ReachTheListenersInOrder)
{
    const Scenario& scenario = GetParam();
    // Set only after SetUp, so SetUp's own reload used an empty selection. From here on, every
    // author reload's ID set contains 2.
    authorRecorder.Selection = {2};
    scenario.Act(*this);
    // The whole log is compared, so both the order of events and any event missing or extra make a
    // scenario fail.
    EXPECT_EQ(log, scenario.Expected);
    if (scenario.Check)
        scenario.Check(*this);
}

// googletest uses the generated name as the test-name suffix. Each Name must therefore be unique
// and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, ContainerEvents, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info)
                         { return std::string(info.param.Name); });

// Walks go from the last listener to the first; one that leaves the list during a call, or
// removes another, is not called again, and the others are still told.
TEST_F(ContainersDb, ListenersMayLeaveTheListWhileTheyAreTold)
{
    RegularRecorder<CDbAuthor> first{"A", log}, second{"B", log}, third{"C", log};
    // Both lists are cleared so only A, B and C are heard. No S line can appear because the simple
    // listener is gone.
    authors->RegularListeners.clearQuick();
    authors->SimpleListeners.clearQuick();
    authors->RegularListeners.add(&first);
    authors->RegularListeners.add(&second);
    authors->RegularListeners.add(&third);
    // The walk goes C, B, A. C removes itself and A during its own Before call, so B is the only
    // one left to get the Before call and the After call.
    third.OnCall = [&](const std::string& operation)
    {
        if (operation == "BeforeListFilled")
        {
            authors->RegularListeners.removeFirstMatchingValue(&third);
            authors->RegularListeners.removeFirstMatchingValue(&first);
        }
    };
    authors->Refresh();
    EXPECT_EQ(log, (Strings{"C BeforeListFilled author", "B BeforeListFilled author",
                            "B AfterListFilled author {}"}));
}

// An empty filter stands for every group; a filter of one group lists that group's "<no ...>" row
// first. Listing all tags bypasses the cache.
TEST_F(ContainersDb, TagContainerFollowsItsGroupFilter)
{
    EXPECT_EQ(Names(*tags), (Strings{"Bass", "Dark"}));

    // Rows[1] is Mood because Category sorts first. The filtered list opens with Mood's "<no
    // Mood>" row.
    tags->TagGroupFilter = {tagGroups->Rows[1]};
    tags->Refresh();
    EXPECT_EQ(Names(*tags), (Strings{"<no Mood>", "Dark"}));

    // The stale entry shows that SelectAllTags replaces the vector's contents rather than
    // appending to them.
    std::vector<CDbTag> all{CDbTag(5, "stale")};
    DbError error;
    ASSERT_TRUE(tags->SelectAllTags(all, error)) << error.ToString();
    std::vector<std::string> allNames;
    for (const auto& tag : all)
        allNames.push_back(tag.Name);
    EXPECT_EQ(allNames, (Strings{"Bass", "Dark"}));
    // SelectAllTags leaves the cached rows and the filter untouched and logs nothing. The log
    // holds only the one Refresh.
    EXPECT_EQ(Names(*tags), (Strings{"<no Mood>", "Dark"}));
    EXPECT_EQ(log, (Strings{"R BeforeListFilled tag", "R AfterListFilled tag {}", "S ListFilled tag {}"}));
}

} // namespace
