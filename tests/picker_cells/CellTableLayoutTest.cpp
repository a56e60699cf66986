// The grid of a cell table: rows, columns, cell width and cell views for each orientation and
// size, hit-testing and cell positions under a scroll offset, and scrolling a cell into view.
#include "PickerTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// One layout: orientation, cell count, table size, whole-cells-only flag and column count (-1 for
// none); then the rows, columns, cell width and number of cell views expected.
struct LayoutCase
{
    const char* what;
    bool vertical;
    int cells;
    int width;
    int height;
    bool wholeCellsOnly;
    int columnCount;
    // expected
    int rows;
    int columns;
    int cellWidth;
    int views;
};

// Default cell size 140 x 22; scroll bars are 10 thick.
const LayoutCase layoutCases[] = {
    {"last row counts with 8 of 22 pixels cut off", true, 23, 300, 300, false, -1, 14, 2, 140, 23},
    {"whole cells only drops the cut row", true, 23, 300, 300, true, -1, 13, 2, 140, 23},
    {"column count derives the cell width", true, 23, 301, 300, false, 2, 14, 2, 150, 23},
    {"views for the columns in view plus two", true, 100, 300, 210, false, -1, 9, 12, 140, 36},
    {"a staying scroll bar takes its room", true, 100, 300, 200, true, -1, 8, 13, 140, 32},
    {"no cells, no bar: no rows", true, 0, 300, 300, false, -1, 0, 0, 140, 0},
    {"one column, views for the rows in view plus two", false, 20, 200, 100, false, 1, 20, 1, 190, 6},
    {"horizontal, all rows fit", false, 4, 200, 100, false, 1, 4, 1, 200, 4},
    {"horizontal, whole cells only keeps room for the bar", false, 10, 200, 100, true, 1, 10, 1, 190, 6},
    {"horizontal without cells", false, 0, 200, 100, false, 1, 0, 1, 200, 0},
    {"empty visible area", true, 5, 0, 0, false, -1, 0, 0, 140, 0},
};

class CellTableLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Traced with 22-pixel rows: 23 cells in 300 high give 14 rows with the cut 14th counted, and 2
// columns; whole cells only gives 13. 100 cells at 210 high need a horizontal bar, leaving 200 for
// 9 rows and 12 columns, with views for 4 columns, 36. A column count of 2 in 301 wide gives 150.
// Horizontal with 20 cells, the vertical bar leaves 190.
TEST_P(CellTableLayout, GridAndViews)
{
    const auto& c = GetParam();
    FakeCellModel model;
    model.numCells = c.cells;
    CellTable table("T", &model);
    table.setVertical(c.vertical);
    table.setWholeCellsOnly(c.wholeCellsOnly);
    table.setColumnCount(c.columnCount);
    table.setVisible(true);
    table.setBounds(0, 0, c.width, c.height);
    table.updateContent();

    EXPECT_EQ(table.getRows(), c.rows);
    EXPECT_EQ(table.getColumns(), c.columns);
    EXPECT_EQ(table.getCellWidth(), c.cellWidth);
    EXPECT_EQ(table.getViewport().getNumCellViews(), c.views);
    // Scroll steps are one cell in each direction, checked only where a column count is set and
    // the table has width.
    if (c.columnCount >= 1 && c.width > 0)
        EXPECT_EQ(table.getViewport().getSingleStepSizes(), juce::Point<int>(c.cellWidth, 22));
}

INSTANTIATE_TEST_SUITE_P(Cases, CellTableLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// 100 cells in 8 rows of 140 x 22 in a 300 x 200 table (whole cells only), scrolled by 200.
class ScrolledTable : public ::testing::Test
{
public:
    // Whole cells only with 100 cells needs a horizontal bar; the 190 pixels left give 8 rows, so
    // cell n is in column n / 8, row n % 8, across 13 columns.
    void SetUp() override
    {
        model.numCells = 100;
        table.setWholeCellsOnly(true);
        table.setVisible(true);
        table.setBounds(0, 0, 300, 200);
        table.updateContent();
        ASSERT_EQ(table.getRows(), 8);
    }

    FakeCellModel model;
    CellTable table{"T", &model};
};

TEST_F(ScrolledTable, HitTestingAndPositionsFollowTheScrollOffset)
{
    table.getViewport().setViewPosition(200, 0);
    // x 10 lies at 210 in the content: column 1; y 30 in row 1.
    EXPECT_EQ(table.getCellContainingPosition(10, 30), 9);
    // (299, 0) lies at 499 in the content: column 3 (420 to 560), row 0, cell 24. x 300 is past
    // the table, and y 177 is past the eight rows.
    EXPECT_EQ(table.getCellContainingPosition(299, 0), 24);
    EXPECT_EQ(table.getCellContainingPosition(300, 0), -1);
    EXPECT_EQ(table.getCellContainingPosition(0, 8 * 22 + 1), -1);

    // Positions are in table coordinates, so the scroll offset of 200 is subtracted from x; cells
    // outside 0 to 99 give an empty rectangle.
    EXPECT_EQ(table.getCellPosition(9), juce::Rectangle<int>(140 - 200, 22, 140, 22));
    EXPECT_EQ(table.getCellPosition(0).getX(), -200);
    EXPECT_TRUE(table.getCellPosition(100).isEmpty());
    EXPECT_TRUE(table.getCellPosition(-1).isEmpty());

    // Views exist only for the columns in view plus two.
    EXPECT_EQ(table.getComponentForCellNumber(0), nullptr);
    ASSERT_NE(table.getComponentForCellNumber(9), nullptr);
    EXPECT_EQ(table.getComponentForCellNumber(9)->getCell(), 9);
}

TEST_F(ScrolledTable, KeyboardBringsPartlyVisibleColumnsIntoViewAMouseClickDoesNot)
{
    // Columns 0 and 1 are whole, column 2 shows 20 of its 140 pixels.
    auto* view = table.getComponentForCellNumber(16);
    ASSERT_NE(view, nullptr);
    // A click selects the partly visible cell but leaves the scroll position alone.
    view->mouseDown(MakeMouseEvent(*view, {5, 5}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({16}));
    EXPECT_EQ(table.getViewport().getViewPositionX(), 0);

    EXPECT_TRUE(table.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(table.getLastCellSelected(), 17);
    // Down to 17 scrolls just enough to show column 2 whole: its right edge, 420, minus the
    // 300-pixel width gives 120.
    EXPECT_EQ(table.getViewport().getViewPositionX(), 3 * 140 - 300);

    // At the left edge: column 0 is now partly visible.
    table.getViewport().setViewPosition(100, 0);
    view = table.getComponentForCellNumber(1);
    ASSERT_NE(view, nullptr);
    view->mouseDown(MakeMouseEvent(*view, {5, 5}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(table.getViewport().getViewPositionX(), 100);
    EXPECT_TRUE(table.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(table.getLastCellSelected(), 0);
    // Up to cell 0 scrolls back so that column 0 starts at the left edge.
    EXPECT_EQ(table.getViewport().getViewPositionX(), 0);
}

// The selection is 2, 3, 6, 7 and 9, with 8 added last. With 4 cells only 2 and 3 survive, the
// last cell falls to 2, and the model hears one change.
TEST_F(ScrolledTable, ShrinkingDropsSelectedCellsBeyondTheCountAndTellsTheModelOnce)
{
    table.setMultipleSelectionEnabled(true);
    table.setSelectedCells(
        []
        {
            juce::SparseSet<int> s;
            s.addRange({2, 4});
            s.addRange({6, 8});
            s.addRange({9, 10});
            return s;
        }(),
        juce::dontSendNotification);
    table.selectCell(8, true, false, true, false);
    model.numCells = 4;
    table.updateContent();
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({2, 3}));
    EXPECT_EQ(table.getLastCellSelected(), 2);
    EXPECT_EQ(model.log, std::vector<std::string>({"sel 2"}));
}

TEST_F(ScrolledTable, AListThatShrankWhileScrolledShowsItsCellsAgain)
{
    // The offset is clamped to the content width. After the shrink to 3 cells, which fit in one
    // column, it returns to 0 and views are rebuilt for cells 0 to 2.
    table.getViewport().setViewPosition(100000, 0);
    ASSERT_GT(table.getViewport().getViewPositionX(), 1000);
    model.numCells = 3;
    table.updateContent();
    EXPECT_EQ(table.getViewport().getViewPositionX(), 0);
    ASSERT_EQ(table.getViewport().getNumCellViews(), 3);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(table.getComponentForCellNumber(cell)->getCell(), cell);
}

TEST(CellTableSettings, ColumnCountZeroIsRefused)
{
    FakeCellModel model;
    model.numCells = 10;
    CellTable table("T", &model);
    table.setColumnCount(3);
    // A count of 0 is ignored, so 300 wide over 3 columns keeps cells 100 wide.
    table.setColumnCount(0);
    EXPECT_EQ(table.getColumnCount(), 3);
    table.setBounds(0, 0, 300, 100);
    EXPECT_EQ(table.getCellWidth(), 100);
    // setVertical resets the count; the width stays as it was and nothing divides by it.
    table.setVertical(true);
    EXPECT_EQ(table.getColumnCount(), -1);
    EXPECT_EQ(table.getCellWidth(), 100);
}

// With a null model the table lays out no cells, so positions are empty and hit tests give -1.
TEST(CellTableSettings, WithoutAModelThereAreNoCells)
{
    CellTable table("T", nullptr);
    table.setBounds(0, 0, 300, 100);
    table.updateContent();
    EXPECT_EQ(table.getNumCellsAtLastLayout(), 0);
    EXPECT_TRUE(table.getCellPosition(0).isEmpty());
    EXPECT_EQ(table.getCellContainingPosition(1, 1), -1);
}
} // namespace
