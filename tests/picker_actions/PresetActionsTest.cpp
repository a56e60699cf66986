/*
 * Checks the preset actions that the menu commands call: assigning tags, authors and ratings,
 * deleting the presets waiting in presetsToDelete, and storing type tags guessed from preset names
 * by AutoTagType. Each action writes the database, logs a success or error text, and asks host to
 * refresh what it shows. The tests read all three, and host.takeCalls shows which views were
 * refreshed and in what order.
 */
#include "AutoTagType.h"
#include "PickerActionsDb.h"

#include <gmock/gmock.h>

using PresetActionsTest = PickerActionsDb;

TEST_F(PresetActionsTest, AssigningATagCountsThePresetsThatHadItAlready)
{
    struct Case
    {
        std::vector<std::string> presets;
        std::string logged;
    };
    // P1 and P2 carry Dark from the start; each case adds to what the one before left.
    const std::vector<Case> cases{
        {{"P3"}, "Successfully assigned tag 'Dark' to 1 preset."},
        {{"P1", "P4"}, "Successfully assigned tag 'Dark' to 2 presets. (1 was already assigned!)"},
        {{"P1", "P2", "P3", "P4", "P5"},
         "Successfully assigned tag 'Dark' to 5 presets. (4 were already assigned!)"},
    };
    for (const auto& c : cases)
    {
        std::set<long long> ids;
        for (const auto& name : c.presets)
            ids.insert(PresetId(name));
        log.entries.clear();
        // 101 is Mood's group ID and {0} the rows shown. The second case counts P1, which already
        // had Dark, as "1 was already assigned".
        actions.assignTag(ids, 101001, "Dark", 101, {0});
        EXPECT_EQ(log.TextsAt(30), std::vector<std::string>{c.logged});
    }
    EXPECT_EQ(TagsOf(PresetId("P5")), std::vector<std::string>{"Dark"});
    // The colour bars show another source: no rows repainted; the tags and their buttons follow.
    EXPECT_THAT(host.takeCalls(), ::testing::Contains("barTags"));

    // The colour bars now show Mood's group, so they are recomputed and row 4 is repainted before
    // the tag bars and buttons.
    host.options.colorBarSource = 101;
    actions.assignTag({PresetId("P5")}, 101002, "Warm", 101, {4});
    EXPECT_THAT(host.takeCalls(), ::testing::ElementsAre("colorBarsFor 101", "repaintRows 4", "barTags",
                                                         "buttonsTags", "panel"));
}

TEST_F(PresetActionsTest, AssigningAnAuthorAboveTenThousandRefreshesTheAuthors)
{
    // P1 already carries Zed, so one of the two is counted as already assigned.
    actions.assignAuthor({PresetId("P1"), PresetId("P2")}, 10001, "Zed");
    EXPECT_EQ(log.TextsAt(30),
              std::vector<std::string>{
                  "Successfully assigned author 'Zed' to 2 presets. (1 was already assigned!)"});
    EXPECT_EQ(Number("SELECT COUNT(*) FROM PresetAuthors WHERE AuthorID=10001"), 2);
    // Zed is the last author row; its count of 2 shows the authors were read again.
    EXPECT_EQ(authors->Rows.back().PresetsCount, 2) << "the author container was read again";
    EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"buttonsAuthors", "panel"}));
}

TEST_F(PresetActionsTest, FailedAssignmentsLogTheirErrorAndRefreshNothing)
{
    // Empty preset sets fail in the database layer, and rating 9 is refused; each failure logs one
    // error.
    actions.assignTag({}, 101001, "Dark", 101, {});
    actions.assignAuthor({}, 2, "Bob");
    actions.assignRating({PresetId("P1")}, 9, "9 stars", {0});
    const auto errors = log.TextsAt(50);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], ::testing::StartsWith(
                               "The following error occurred when assigning tag 'Dark' to 0 presets: "));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Empty set of presetIDs passed in to 'InsertPresetsTag'"));
    EXPECT_THAT(errors[1], ::testing::StartsWith(
                               "The following error occurred when assigning author 'Bob' to 0 presets: "));
    EXPECT_THAT(
        errors[2],
        ::testing::StartsWith("The following error occurred when assigning rating '9 stars' to 1 preset: "));
    // No failure asks host to refresh anything.
    EXPECT_TRUE(host.takeCalls().empty());
}

TEST_F(PresetActionsTest, RatingFollowsTheFilterOrChangesTheRowsInPlace)
{
    struct Case
    {
        const char* what;
        std::set<std::int64_t> ratingFilter;
        std::set<std::int64_t> bankFilter;
        std::set<std::size_t> rows;
        std::vector<std::string> calls;
    };
    // Rows are changed in place unless the filter could drop them. A rating filter without the new
    // rating, or any bank filter, reloads the presets instead. With no rows given only the rating
    // counts are refreshed.
    const std::vector<Case> cases{
        {"no filter: in place", {}, {}, {2, 3}, {"repaintRows 2 3", "ratings 1", "buttonsRatings", "panel"}},
        {"rating filter without the new rating",
         {5},
         {},
         {2, 3},
         {"updatePresets 0 0", "ratings 1", "buttonsRatings", "panel"}},
        {"rating filter with the new rating",
         {3},
         {},
         {2, 3},
         {"repaintRows 2 3", "ratings 1", "buttonsRatings", "panel"}},
        {"bank filter", {}, {1}, {2, 3}, {"updatePresets 0 0", "ratings 1", "buttonsRatings", "panel"}},
        {"no rows: counts only", {}, {}, {}, {"ratings 1", "buttonsRatings", "panel"}},
    };
    for (const auto& c : cases)
    {
        // Reloads host's rows so that each case starts from the stored ratings.
        ReloadPresets();
        host.filter.ratings = c.ratingFilter;
        host.filter.bankIds = c.bankFilter;
        log.entries.clear();
        actions.assignRating({PresetId("P3"), PresetId("P4")}, 3, "***", c.rows);
        EXPECT_EQ(host.takeCalls(), c.calls) << c.what;
        EXPECT_EQ(log.TextsAt(30),
                  std::vector<std::string>{"Successfully assigned rating '***' to 2 presets."});
        // rfind at position 0 tests for the prefix. When rows are repainted in place, row 3 (P4)
        // must already hold the new rating.
        if (c.calls.front().rfind("repaintRows", 0) == 0)
            EXPECT_EQ(host.presets[3].Rating, 3) << c.what;
    }
    EXPECT_EQ(Number("SELECT Rating FROM Presets WHERE Name='P4'"), 3);
}

TEST_F(PresetActionsTest, DeletingTakesThePresetsWaitingAndEmptiesTheSetOnEveryPath)
{
    // "No": nothing deleted, nothing logged.
    actions.presetsToDelete = {PresetId("P4"), PresetId("P5")};
    // true is the "No" answer: the set is emptied and nothing is deleted.
    actions.deleteSelectedPresets(true);
    EXPECT_TRUE(actions.presetsToDelete.empty());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Presets"), 5);
    EXPECT_TRUE(log.entries.empty());

    // A set holding ID 0 (a row of no stored preset) is refused: "every preset" never follows.
    actions.presetsToDelete = {0, PresetId("P4")};
    // The refused set still logs an error that counts both IDs.
    actions.deleteSelectedPresets(false);
    EXPECT_TRUE(actions.presetsToDelete.empty());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Presets"), 5);
    ASSERT_EQ(log.TextsAt(50).size(), 1u);
    EXPECT_THAT(log.TextsAt(50)[0],
                ::testing::StartsWith("The following error occurred when deleting 2 presets: "));

    // An empty set deletes nothing and says nothing.
    log.entries.clear();
    host.takeCalls();
    actions.deleteSelectedPresets(false);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(host.takeCalls().empty());

    actions.presetsToDelete = {PresetId("P3"), PresetId("P4"), PresetId("P5")};
    // P3 to P5 belong to no bank, so 5 presets drop to 2.
    actions.deleteSelectedPresets(false);
    EXPECT_TRUE(actions.presetsToDelete.empty());
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Presets"), 2);
    EXPECT_EQ(log.TextsAt(30), std::vector<std::string>{"Successfully deleted 3 presets."});
    EXPECT_THAT(host.takeCalls(),
                ::testing::ElementsAre("busy 1", "updatePresets 0 0", "buttonsAuthors", "barTags",
                                       "buttonsTags", "ratings 1", "buttonsRatings", "busy 0"));

    // A preset that a bank lists cannot go: the failure is logged, the set emptied.
    actions.presetsToDelete = {PresetId("P1")};
    actions.deleteSelectedPresets(false);
    EXPECT_TRUE(actions.presetsToDelete.empty());
    EXPECT_EQ(log.TextsAt(50).size(), 1u);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM Presets"), 2);
}

TEST_F(PresetActionsTest, GuessingTypesStoresTheGuessesAndLogsOnlyAFailure)
{
    Sql("UPDATE Presets SET Name='Bass 1' WHERE Name='P4'");
    // Renaming P4 to "Bass 1" and reloading moves it to row 0.
    ReloadPresets(); // Bass 1, P1, P2, P3, P5
    Nelvo::PresetTagsMap guesses;
    // Guesses are keyed by the ID passed in, here 1.
    Nelvo::AutoTagType({{1, "Bass 1"}}, guesses);
    ASSERT_EQ(guesses[1].size(), 1u);
    // The fixture's one built-in tag becomes the guessed one.
    Sql("UPDATE Tags SET ID=" + std::to_string(guesses[1][0]) + " WHERE ID=-101");
    // With this colour bar source the bars are recomputed and the given rows, 0, 4 and 9, are
    // passed to repaintRows as they are.
    host.options.colorBarSource = -1;
    actions.autoAssignTypes({0, 4, 9});
    EXPECT_EQ(TagsOf(PresetId("Bass 1")), std::vector<std::string>{"Bass"});
    EXPECT_TRUE(log.entries.empty());
    EXPECT_THAT(host.takeCalls(), ::testing::ElementsAre("busy 1", "colorBars", "repaintRows 0 4 9",
                                                         "barTags", "panel", "busy 0"));

    // Names that match no rule: nothing stored, nothing logged; other colour bars: no repaint.
    host.options.colorBarSource = 100000;
    actions.autoAssignTypes({1, 2});
    EXPECT_TRUE(log.entries.empty());
    EXPECT_THAT(host.takeCalls(), ::testing::ElementsAre("busy 1", "barTags", "panel", "busy 0"));

    // A failed store is logged as an Error.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON PresetTags BEGIN SELECT RAISE(ABORT,'refused'); END");
    // Clears the links so that the guess for Bass 1 must be inserted again, which the trigger
    // refuses.
    Sql("DELETE FROM PresetTags");
    actions.autoAssignTypes({0});
    ASSERT_EQ(log.TextsAt(50).size(), 1u);
    EXPECT_THAT(log.TextsAt(50)[0],
                ::testing::StartsWith("The following error occurred when assigning types to 1 preset: "));
}
