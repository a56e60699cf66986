// A typed table over a container's rows keeps its selection on the same records across refills,
// tells its listeners once per refill, and turns clicks, keys and drops into listener calls.
#include "CellTableEx.h"
#include "CDbContainer.h"
#include "PickerTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// A container whose next fill gives the rows set by the test, or fails.
class FakeTagContainer : public Nelvo::CDbContainer<Nelvo::CDbTag>
{
public:
    // Puts the starting rows straight into Rows without a Fill or any listener call, so the
    // fixture's table starts on records 5, 9 and 12 with no refill having happened.
    explicit FakeTagContainer(const std::vector<long long>& ids)
    {
        for (const long long id : ids)
            Rows.emplace_back(id, "Tag " + std::to_string(id));
    }

    std::string GetTypeName() const override { return "tag"; }
    // A failing fill sets the error code and returns before touching Rows, so the table's rows and
    // selection stay as they were; failNextFill is never cleared here, so every later fill fails
    // as well.
    bool Fill(DbError& error) override
    {
        if (failNextFill)
        {
            error.Code = 1;
            return false;
        }
        Rows = nextRows;
        return true;
    }

    // Stages the rows for the next Fill, then calls the inherited Refresh; the tests rely on that
    // call to run Fill and, when it succeeds, to tell the regular listeners, the table among them.
    void RefillWith(const std::vector<long long>& ids)
    {
        nextRows.clear();
        for (const long long id : ids)
            nextRows.emplace_back(id, "Tag " + std::to_string(id));
        Refresh();
    }

    std::vector<Nelvo::CDbTag> nextRows;
    bool failNextFill = false;
};

// Writes what it hears: "sel 0", "sel -" (no row), "popup 3", "click 3", "double 3",
// "delete -", "return 2", "drop 1"; may run an action on each selection change.
class RecordingListener : public ICellTableExListener, public ICellTableExDragAndDropTargetListener
{
public:
    // Shows an empty optional as "-", so "sel -" means the table reported no last selected row.
    static std::string text(std::optional<int> row) { return row ? std::to_string(*row) : "-"; }

    // Logs before running onSelection, so a refill started by the hook is logged after this entry.
    void cellTableExSelectionChanged(CellTableExBase*, std::optional<int> last,
                                     CellTableModel::SelectionCause) override
    {
        log.push_back("sel " + text(last));
        if (onSelection)
            onSelection();
    }
    void cellTableExPopup(CellTableExBase*, int cell, const juce::MouseEvent&) override
    {
        log.push_back("popup " + std::to_string(cell));
    }
    void cellTableExCellClicked(CellTableExBase*, int cell, const juce::MouseEvent&) override
    {
        log.push_back("click " + std::to_string(cell));
    }
    void cellTableExCellDoubleClicked(CellTableExBase*, int cell, const juce::MouseEvent&) override
    {
        log.push_back("double " + std::to_string(cell));
    }
    void cellTableExDeleteKeyPressed(CellTableExBase*, std::optional<int> cell) override
    {
        log.push_back("delete " + text(cell));
    }
    void cellTableExReturnKeyPressed(CellTableExBase*, std::optional<int> cell) override
    {
        log.push_back("return " + text(cell));
    }

    // Always accepts, so whether a drag is taken depends only on the table's own checks.
    void cellTableExIsInterestedInDragSource(CellTableExBase*, int,
                                             const juce::DragAndDropTarget::SourceDetails&,
                                             bool& interested) override
    {
        interested = true;
    }
    void cellTableExItemDropped(CellTableExBase*, int cell,
                                const juce::DragAndDropTarget::SourceDetails&) override
    {
        log.push_back("drop " + std::to_string(cell));
    }
    void cellTableExItemDragEnter(CellTableExBase*, const juce::DragAndDropTarget::SourceDetails&) override {}
    void cellTableExItemDragExit(CellTableExBase*, const juce::DragAndDropTarget::SourceDetails&) override {}
    void cellTableExPaintDropTarget(CellTableExBase*, juce::Graphics&, const SDropTargetPaintInfo&,
                                    bool&) override
    {
    }

    std::vector<std::string> log;
    // Runs after each selection entry is logged; empty by default.
    std::function<void()> onSelection;
};

// Another listener of the container that refills it once more from its own AfterListFilled.
class RefillingRegularListener : public Nelvo::IDbContainerRegularListener<Nelvo::CDbTag>
{
public:
    // Holds a reference, so the container must outlive this listener.
    explicit RefillingRegularListener(FakeTagContainer& c) : container(c) {}
    void BeforeListFilled(const std::string&, std::set<long long>&) override {}
    // std::exchange clears refillOnce before the nested RefillWith, so the AfterListFilled that
    // the nested refill brings finds it false and the chain stops after one extra refill.
    void AfterListFilled(const std::string&, const std::set<long long>&) override
    {
        if (std::exchange(refillOnce, false))
            container.RefillWith(secondRows);
    }
    void BeforeItemAdded(const Nelvo::CDbTag&, std::set<long long>&) override {}
    void AfterItemAdded(const Nelvo::CDbTag&, const std::set<long long>&) override {}
    void BeforeItemRemoved(const Nelvo::CDbTag&, std::set<long long>&) override {}
    void AfterItemRemoved(const Nelvo::CDbTag&, const std::set<long long>&) override {}
    void BeforeItemModified(const Nelvo::CDbTag&, const Nelvo::CDbTag&, std::uint64_t) override {}
    void AfterItemModified(const Nelvo::CDbTag&, const Nelvo::CDbTag&, std::uint64_t) override {}

    FakeTagContainer& container;
    bool refillOnce = true;
    std::vector<long long> secondRows;
};

class TypedTableRefill : public ::testing::Test
{
public:
    // The table joins the container's regular listeners so refills reach it, and the recorder
    // hears both the table's ordinary calls and its drag-and-drop calls. In this 300 x 50 table
    // the drop expectations below put cell 2 at x 140 to 280 in the top row.
    void SetUp() override
    {
        container.RegularListeners.add(&table);
        table.addListener(&listener);
        table.addDragAndDropTargetListener(&listener);
        table.setBounds(0, 0, 300, 50);
    }
    // Unhooks the table while both objects still exist; members are destroyed after TearDown, the
    // table before the container, so the container never keeps a pointer to a destroyed table.
    void TearDown() override { container.RegularListeners.removeAllInstancesOf(&table); }

    // Maps each selected cell through the current Rows to its record ID, so tests can check that
    // the selection stayed on the same records rather than at the same positions.
    std::vector<long long> selectedIds()
    {
        std::vector<long long> ids;
        for (const int cell : CellsOf(table.getTable().getSelectedCells()))
            ids.push_back(container.Rows[static_cast<std::size_t>(cell)].ID);
        return ids;
    }

    FakeTagContainer container{{5, 9, 12}};
    // The tests read {0, 2} as the cells selected at the start: records 5 and 12.
    CellTableEx<Nelvo::CDbTag> table{"Tags", &container.Rows, {0, 2}, std::nullopt};
    RecordingListener listener;
};

// Record 5 stays at cell 0, and record 12 moves from cell 2 to cell 3 when 7 is inserted; the
// listener hears the refill once.
TEST_F(TypedTableRefill, SelectionFollowsTheRecordsWhenARowIsInsertedBeforeIt)
{
    container.RefillWith({5, 7, 9, 12});
    EXPECT_EQ(CellsOf(table.getTable().getSelectedCells()), std::vector<int>({0, 3}));
    EXPECT_EQ(table.getTable().getLastCellSelected(), 0);
    EXPECT_EQ(listener.log, std::vector<std::string>({"sel 0"}));
}

// Records 5 and 12 both vanish, so the selection empties and the single notification carries no
// row.
TEST_F(TypedTableRefill, RemovingEverySelectedRowLeavesNothingSelected)
{
    container.RefillWith({9});
    EXPECT_TRUE(table.getTable().getSelectedCells().isEmpty());
    EXPECT_EQ(listener.log, std::vector<std::string>({"sel -"}));
}

// Even with nothing selected before or after, the refill to four rows is reported once.
TEST_F(TypedTableRefill, ARefillWithoutSelectionStillTellsTheListenersOnce)
{
    table.getTable().setSelectedCells({}, juce::dontSendNotification);
    container.RefillWith({1, 2, 3, 4});
    EXPECT_EQ(table.getTable().getNumCellsAtLastLayout(), 4);
    EXPECT_EQ(listener.log, std::vector<std::string>({"sel -"}));
}

// Fill fails, Rows keep 5, 9 and 12, and the table neither moves its selection nor notifies.
TEST_F(TypedTableRefill, AFailedRefillChangesNothingAndTellsNoOne)
{
    container.failNextFill = true;
    container.RefillWith({1, 2});
    EXPECT_EQ(CellsOf(table.getTable().getSelectedCells()), std::vector<int>({0, 2}));
    EXPECT_EQ(selectedIds(), std::vector<long long>({5, 12}));
    EXPECT_TRUE(listener.log.empty());
}

// The hook refills with 12, 3 and 5 while the table is still telling its listeners of the first
// refill. The table must end on those three rows with records 12 and 5 selected at cells 0 and 2,
// each refill heard once; in the second rows, cell 0 holds record 12.
TEST_F(TypedTableRefill, AListenerMayRefillTheContainerWhenItHearsOfTheSelection)
{
    bool refilled = false;
    listener.onSelection = [&]
    {
        if (!std::exchange(refilled, true))
            container.RefillWith({12, 3, 5});
    };
    container.RefillWith({5, 6, 12, 13});
    EXPECT_EQ(selectedIds(), std::vector<long long>({12, 5}));
    EXPECT_EQ(table.getTable().getNumCellsAtLastLayout(), 3);
    EXPECT_EQ(listener.log, std::vector<std::string>({"sel 0", "sel 0"}));
}

// other's AfterListFilled replaces the rows with 1, 12, 2 and 5 before the table handles the first
// refill. The table must end on those four rows with records 12 and 5 still selected. Only the
// last log entry is checked, and cell 1 is record 12's place in the final rows.
TEST_F(TypedTableRefill, AnotherListenerMayRefillTheContainerBeforeTheTableHearsOfTheFirstRefill)
{
    // Added after the table, so it hears of each refill first.
    RefillingRegularListener other(container);
    other.secondRows = {1, 12, 2, 5};
    container.RegularListeners.add(&other);
    container.RefillWith({5, 12, 7});
    // Removed before it goes out of scope at the end of this test, so the container holds no
    // pointer to it afterwards.
    container.RegularListeners.removeAllInstancesOf(&other);
    EXPECT_EQ(table.getTable().getNumCellsAtLastLayout(), 4);
    EXPECT_EQ(selectedIds(), std::vector<long long>({12, 5}));
    EXPECT_EQ(listener.log.back(), "sel 1");
}

TEST_F(TypedTableRefill, ClicksKeysAndPopups)
{
    auto& cellTable = table.getTable();
    // Builds the cell views, so cell 1 has a component to receive the mouse events.
    cellTable.updateContent();
    auto* view = cellTable.getComponentForCellNumber(1);
    ASSERT_NE(view, nullptr);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Between them, the two right-button releases on cell 1 add only "popup 1" and "click 1" to
    // the log.
    view->mouseUp(MakeMouseEvent(*view, {3, 3}, right));
    view->mouseUp(MakeMouseEvent(*view, {3, 3}, right, true));
    view->mouseDoubleClick(MakeMouseEvent(*view, {3, 3}, juce::ModifierKeys::leftButtonModifier));
    auto& content = *cellTable.getViewport().getViewedComponent();
    // A right-button release on the content at (290, 45) hits no cell, so the popup is reported
    // with cell -1.
    cellTable.mouseUp(MakeMouseEvent(content, {290, 45}, right));
    cellTable.setSelectedCells({}, juce::dontSendNotification);
    // Selects cell 2 without a "sel" entry reaching the log, so Return reports the last selected
    // cell, 2.
    cellTable.selectCell(2, true, true, true, false);
    EXPECT_TRUE(cellTable.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(listener.log,
              std::vector<std::string>({"popup 1", "click 1", "double 1", "popup -1", "return 2"}));
    EXPECT_EQ(CellsOf(cellTable.getSelectedCells()), std::vector<int>({2}));

    // A listener that leaves the list while it is told: the others still hear.
    RecordingListener second;
    // second is added twice and removes itself from its own callback: it hears "sel 0" once and
    // nothing after, while the first listener still hears both changes.
    table.addListener(&second);
    table.addListener(&second);
    second.onSelection = [&] { table.removeListener(&second); };
    listener.log.clear();
    cellTable.selectCell(0, true, true, true, true);
    cellTable.selectCell(1, true, true, true, true);
    EXPECT_EQ(second.log, std::vector<std::string>({"sel 0"}));
    EXPECT_EQ(listener.log, std::vector<std::string>({"sel 0", "sel 1"}));
}

TEST_F(TypedTableRefill, DropsReportTheCellUnderTheDropOrMinusOne)
{
    auto& cellTable = table.getTable();
    cellTable.updateContent();
    juce::Component source;
    const auto drop = [&](juce::Point<int> at)
    { table.itemDropped(juce::DragAndDropTarget::SourceDetails(juce::var("x"), &source, at)); };
    // (160, 10) falls in cell 2; (0, 0) reports -1 although cell 0 lies there, and (20, 45) lies
    // below both 22-pixel rows.
    drop({160, 10});
    drop({0, 0});
    drop({20, 45});
    // The empty part of the last column.
    drop({160, 30});
    EXPECT_EQ(listener.log, std::vector<std::string>({"drop 2", "drop -1", "drop -1", "drop -1"}));
}
} // namespace

namespace
{
TEST_F(TypedTableRefill, TheCellUnderAnAcceptedDragGetsTheCopyingCursorAndAnOrangeFrame)
{
    auto& cellTable = table.getTable();
    cellTable.updateContent();
    juce::Component source;
    // The check uses the real desktop pointer: it is moved to the drag point, and the test skips
    // rather than fails where it cannot be moved.
    juce::Desktop::setMousePosition({160, 10});
    if (juce::Desktop::getMousePosition() != juce::Point<int>(160, 10))
        GTEST_SKIP() << "no pointer to move";

    const juce::DragAndDropTarget::SourceDetails details(juce::var("x"), &source, {160, 10});
    // An accepted drag at (160, 10) marks cell 2 as the drop target and gives its view the copying
    // cursor.
    EXPECT_TRUE(table.isInterestedInDragSource(details));
    ASSERT_TRUE(table.getDropTarget().has_value());
    EXPECT_EQ(table.getDropTarget()->first, 2u);
    auto* view = cellTable.getComponentForCellNumber(2);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::CopyingCursor));

    juce::Image image(juce::Image::ARGB, 150, 22, true);
    {
        juce::Graphics g(image);
        // Painting cell 2 while it is the drop target must put the frame colour at x 0 and at x
        // 148 of the 150-pixel width.
        table.paintCell(2, g, 150, 22, false);
    }
    EXPECT_EQ(image.getPixelAt(0, 10), juce::Colour(0xffffa500));
    EXPECT_EQ(image.getPixelAt(148, 10), juce::Colour(0xffffa500));

    // A request at (0, 0) only asks; it marks no cell.
    EXPECT_TRUE(
        table.isInterestedInDragSource(juce::DragAndDropTarget::SourceDetails(juce::var("x"), &source, {})));
    // The bare request also clears the mark made before and gives cell 2's view the normal cursor
    // back.
    EXPECT_FALSE(table.getDropTarget().has_value());
    EXPECT_TRUE(view->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // Marks cell 2 again so that itemDragExit has a target to clear.
    table.isInterestedInDragSource(details);
    table.itemDragExit(details);
    EXPECT_FALSE(table.getDropTarget().has_value());
}
} // namespace
