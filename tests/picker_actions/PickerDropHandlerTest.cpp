/*
 * Tests PickerDropHandler, which decides whether a drag over one of the picker's tables is
 * accepted and carries out the drop. Each table is a Chooser whose outer CellTableExBase is
 * registered in the host's tables map in SetUp, while the drag source passed to the handler is the
 * inner child, not the registered table. Drag descriptions are juce::var arrays of row indexes
 * built by Rows. The tests check acceptance case by case, what a drop writes to the file and logs,
 * which picker tab is shown during and after a drag, the reordering helper moved, and how dropped
 * files start or refuse an import.
 */
#include "CellTableExBase.h"
#include "PickerActionsDb.h"
#include "PickerDropHandler.h"
#include "SLogEntry.h"

#include <gmock/gmock.h>

namespace picker_drop_handler_test
{
// A chooser with the inner table that starts its drags.
struct Chooser
{
    // addChildComponent makes inner a hidden child of outer, so a drag source always has its table
    // as parent.
    Chooser() { outer.addChildComponent(inner); }
    CellTableExBase outer;
    juce::Component inner;
};

// Appending to a void var turns it into an array, so Rows({0, 1}) gives [0, 1]; a plain string
// such as "0" is not an array, and the tests use one to check that it is refused.
juce::var Rows(std::initializer_list<juce::int64> rows)
{
    juce::var description;
    for (const auto row : rows)
        description.append(row);
    return description;
}

// Returns the index of the named row, or -1 with a non-fatal failure.
template <typename T>
int RowOf(const std::vector<T>& rows, const std::string& name)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no row " << name;
    return -1;
}

class DropTest : public PickerActionsDb
{
public:
    void SetUp() override
    {
        // The database and containers must exist first; only then are the six outer tables mapped
        // to their PickerTable values.
        PickerActionsDb::SetUp();
        host.tables = {{&tagGroups_.outer, PickerTable::TagGroups}, {&tags_.outer, PickerTable::Tags},
                       {&ratings_.outer, PickerTable::Ratings},     {&authors_.outer, PickerTable::Authors},
                       {&banks_.outer, PickerTable::Banks},         {&presets_.outer, PickerTable::Presets}};
    }

    juce::DragAndDropTarget::SourceDetails From(Chooser& source, const juce::var& description)
    {
        // The position is an arbitrary point inside the source.
        return {description, &source.inner, {1, 1}};
    }

    Chooser tagGroups_, tags_, ratings_, authors_, banks_, presets_;
    PickerDropHandler drops{host, actions};
};

TEST_F(DropTest, InterestTable)
{
    // Row indexes come from the containers, whose order is not the insertion order, rather than
    // from fixed numbers.
    const int mood = RowOf(tagGroups->Rows, "Mood");
    const int dark = RowOf(tags->Rows, "Dark");
    const int warm = RowOf(tags->Rows, "Warm");
    struct Case
    {
        const char* what;
        Chooser* target;
        Chooser* source;
        juce::var description;
        int cell;
        bool oneGroup;
        bool jobRunning;
        bool interested;
    };
    // Row 9 is beyond the three tag groups, author row 0 is 'no author', Factory is a bank file
    // and Mine a 'virtual' bank, so only Mine and Zed among these targets accept presets.
    const std::vector<Case> cases{
        {"tag group onto another", &tagGroups_, &tagGroups_, Rows({0}), mood, false, false, true},
        {"tag group onto no cell", &tagGroups_, &tagGroups_, Rows({0}), -1, false, false, true},
        {"tag group onto itself", &tagGroups_, &tagGroups_, Rows({mood}), mood, false, false, false},
        {"tag group row beyond the table", &tagGroups_, &tagGroups_, Rows({9}), mood, false, false, false},
        {"tag group while a job runs", &tagGroups_, &tagGroups_, Rows({0}), mood, false, true, false},
        {"no array", &tagGroups_, &tagGroups_, juce::var("0"), mood, false, false, false},
        {"tag group from the tags", &tagGroups_, &tags_, Rows({0}), mood, false, false, false},
        {"presets onto a tag", &tags_, &presets_, Rows({0, 1}), dark, false, false, true},
        {"tag within its one group", &tags_, &tags_, Rows({dark}), warm, true, false, true},
        {"tag without one group", &tags_, &tags_, Rows({dark}), warm, false, false, false},
        {"presets onto a rating", &ratings_, &presets_, Rows({0}), 0, false, false, true},
        {"presets onto 'no author'", &authors_, &presets_, Rows({0}), 0, false, false, false},
        {"presets onto an author above 10000", &authors_, &presets_, Rows({0}), RowOf(authors->Rows, "Zed"),
         false, false, true},
        {"presets onto a bank file", &banks_, &presets_, Rows({0}), RowOf(banks->Rows, "Factory"), false,
         false, false},
        {"presets onto a 'virtual' bank", &banks_, &presets_, Rows({0}), RowOf(banks->Rows, "Mine"), false,
         false, true},
        {"presets onto the presets", &presets_, &presets_, Rows({0}), 1, false, false, false},
    };
    // jobRunning and the tag-group selection are set for every case, so no case inherits them from
    // the one before.
    for (const auto& c : cases)
    {
        host.jobRunning = c.jobRunning;
        // Selecting exactly one tag group is what lets a tag be dropped onto another tag: compare
        // the two "tag ... one group" cases.
        host.filter.selectedTagGroupRows = c.oneGroup ? CPresetFilter::Rows{1} : CPresetFilter::Rows{};
        EXPECT_EQ(drops.isInterested(&c.target->outer, c.cell, From(*c.source, c.description)), c.interested)
            << c.what;
    }
    // The row 9 case logs at level 60, naming the index and the table size of 3.
    EXPECT_TRUE(log.Has(60,
                        "Too big index for tag groups table received from drag description: Index = 9 and "
                        "current tag groups table size = 3."));

    // A pseudo tag (ID 0) refuses presets.
    tags->TagGroupFilter = {tagGroups->Rows[static_cast<std::size_t>(mood)]};
    tags->Refresh();
    ASSERT_EQ(tags->Rows.front().ID, 0);
    host.jobRunning = false;
    EXPECT_FALSE(drops.isInterested(&tags_.outer, 0, From(presets_, Rows({0}))));

    // Nothing is taken while the choosers are disabled.
    host.choosersEnabled = false;
    EXPECT_FALSE(drops.isInterested(&ratings_.outer, 0, From(presets_, Rows({0}))));
}

TEST_F(DropTest, PresetsDroppedOnATagARatingOrAnAuthor)
{
    // A selected tag row makes a tag filter active, so the presets list must be updated after the
    // drop.
    host.filter.selectedTagRows = {1};
    // Rows 0 and 1 are P1 and P2; P1 already has Dark, so it ends with Dark and Warm.
    drops.itemDropped(&tags_.outer, RowOf(tags->Rows, "Warm"), From(presets_, Rows({0, 1})));
    EXPECT_EQ(TagsOf(PresetId("P1")), (std::vector<std::string>{"Dark", "Warm"}));
    EXPECT_TRUE(log.Has(30, "Successfully assigned tag 'Warm' to 2 presets."));
    EXPECT_TRUE(host.called("updatePresets 0 1")) << "a tag filter is active";

    // Rating row 0 is 'unrated' and preset row 2 is P3, whose rating of 4 becomes 0.
    drops.itemDropped(&ratings_.outer, 0, From(presets_, Rows({2})));
    EXPECT_TRUE(log.Has(30, "Successfully assigned rating 'unrated' to 1 preset."));
    EXPECT_EQ(Number("SELECT Rating FROM Presets WHERE Name='P3'"), 0);

    // A row beyond the presets list: logged without a source, nothing assigned.
    log.entries.clear();
    // Row 9 lies beyond the five presets; the whole drop is refused, so P1 at row 0 keeps rating 2
    // too.
    drops.itemDropped(&ratings_.outer, 5, From(presets_, Rows({0, 9})));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(
        log.entries[0].text.toStdString(),
        "Too big index for presets table received from drag description: Index = 9 and current presets table "
        "size = 5.");
    // The entry carries no source location.
    EXPECT_EQ(log.entries[0].line, -1);
    EXPECT_EQ(Number("SELECT Rating FROM Presets WHERE Name='P1'"), 2);

    // Nothing is dropped while a job runs.
    host.jobRunning = true;
    drops.itemDropped(&ratings_.outer, 5, From(presets_, Rows({0})));
    EXPECT_EQ(Number("SELECT Rating FROM Presets WHERE Name='P1'"), 2);
}

TEST_F(DropTest, AuthorsPageShownForADragGoesBackUnlessPresetsLandOnAnAuthor)
{
    // Over the banks: the Authors page shows, the filter stays on banks.
    EXPECT_FALSE(drops.isInterested(&banks_.outer, 0, From(presets_, Rows({3}))));
    EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"tab Authors"});
    EXPECT_FALSE(host.filter.authorsInsteadOfBanks);
    // The drag ends elsewhere: the Banks page comes back.
    drops.dragEnded();
    EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"tab Banks"});
    // A second dragEnded records nothing, so the Banks page is restored only once per drag.
    drops.dragEnded();
    EXPECT_TRUE(host.takeCalls().empty());

    // Leaving the authors table also brings the Banks page back.
    drops.isInterested(&banks_.outer, 0, From(presets_, Rows({3})));
    drops.itemDragExit(&authors_.outer, From(presets_, Rows({3})));
    EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"tab Authors", "tab Banks"}));

    // Dropped on an author: the Authors page stays and filters.
    drops.isInterested(&banks_.outer, 0, From(presets_, Rows({3})));
    // An author row is selected, so the drop on Zed must update the presets list as an active
    // author filter.
    host.filter.selectedAuthorRows = {2};
    drops.itemDropped(&authors_.outer, RowOf(authors->Rows, "Zed"), From(presets_, Rows({3})));
    drops.dragEnded();
    EXPECT_TRUE(log.Has(30, "Successfully assigned author 'Zed' to 1 preset."));
    // After the drop the tab is shown again with notify, which switches the filter to authors, and
    // the dragEnded that follows no longer brings the Banks page back.
    EXPECT_THAT(host.takeCalls(), ::testing::ElementsAre("tab Authors", "buttonsAuthors", "panel",
                                                         "tab Authors notify", "updatePresets 0 1"));
    EXPECT_TRUE(host.filter.authorsInsteadOfBanks);
}

TEST_F(DropTest, ReorderingTagGroupsAndTags)
{
    using Handler = PickerDropHandler;
    const std::vector<long long> ids{1, 2, 3};
    // Moves the row at the second argument before or after the row at the third: 3 goes before row
    // 0 giving {3, 1, 2}, after row 0 giving {1, 3, 2}; 1 after row 2 gives {2, 3, 1}.
    EXPECT_EQ(Handler::moved(ids, 2, 0, true), (std::vector<long long>{3, 1, 2}));
    EXPECT_EQ(Handler::moved(ids, 2, 0, false), (std::vector<long long>{1, 3, 2}));
    EXPECT_EQ(Handler::moved(ids, 0, 2, false), (std::vector<long long>{2, 3, 1}));
    EXPECT_EQ(Handler::moved(ids, 0, 0, true), ids);
    EXPECT_EQ(Handler::moved(ids, 5, 0, true), ids) << "a row beyond the table moves nothing";

    // Empty onto the upper half of Category: first. The sort numbers follow the new order.
    drops.itemDropped(&tagGroups_.outer, 0, From(tagGroups_, Rows({2})));
    ASSERT_EQ(tagGroups->Rows.size(), 3u);
    EXPECT_EQ(tagGroups->Rows[0].Name, "Empty");
    EXPECT_EQ(Number("SELECT SortNo FROM TagGroups WHERE ID=102"), 1);
    EXPECT_EQ(Number("SELECT SortNo FROM TagGroups WHERE ID=-1"), 2);

    // Tags of one group.
    tags->TagGroupFilter = {tagGroups->Rows[2]};
    tags->Refresh();
    const int warm = RowOf(tags->Rows, "Warm");
    const int dark = RowOf(tags->Rows, "Dark");
    // Warm dropped onto Dark ends up above it.
    drops.itemDropped(&tags_.outer, dark, From(tags_, Rows({warm})));
    EXPECT_LT(RowOf(tags->Rows, "Warm"), RowOf(tags->Rows, "Dark"));

    // A drag row the table no longer has: nothing is read outside it.
    drops.itemDropped(&tagGroups_.outer, 0, From(tagGroups_, Rows({7})));
    EXPECT_EQ(tagGroups->Rows[0].Name, "Empty");
}

TEST_F(DropTest, DroppedFilesStartAnImport)
{
    // The lists are disabled before the import starts.
    drops.filesDropped({"/a/one.fxp", "/a/two.fxp"});
    EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"enable 0", "import /a/one.fxp,/a/two.fxp"}));
    EXPECT_TRUE(log.Has(30, "Start importing of 2 dropped files."));

    // The fake recorded enable 0 by setting choosersEnabled to false, so it is set back before the
    // next drop.
    host.choosersEnabled = true;
    drops.filesDropped({"/a/bank.fxb"});
    EXPECT_TRUE(log.Has(30, "Start importing of 1 dropped file."));
    host.takeCalls();

    drops.filesDropped({});
    // A drop while another job has not ended (its dialog waiting for Start, say) is refused, and
    // the user is told.
    host.jobRunning = true;
    drops.filesDropped({"/a/one.fxp"});
    EXPECT_TRUE(log.Has(SLogEntry::Warning, "1 dropped file was not imported, because another import has not "
                                            "ended yet."));
    drops.filesDropped({"/a/one.fxp", "/a/two.fxp"});
    EXPECT_TRUE(log.Has(SLogEntry::Warning, "2 dropped files were not imported, because another import has "
                                            "not ended yet."));
    host.jobRunning = false;
    // So is one while a menu or dialog of the picker is open (the lists are disabled).
    host.choosersEnabled = false;
    drops.filesDropped({"/a/one.fxp"});
    EXPECT_TRUE(host.takeCalls().empty());
    EXPECT_TRUE(log.Has(SLogEntry::Warning,
                        "1 dropped file was not imported, because a menu or dialog of the picker is open."));

    host.choosersEnabled = true;
    // A job that fails to start must enable the lists again.
    host.importStarts = false;
    drops.filesDropped({"/a/one.fxp"});
    EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"enable 0", "import /a/one.fxp", "enable 1"}))
        << "a job that cannot start gives the lists back";
}
} // namespace picker_drop_handler_test
