// Selection by keys and clicks, and the start of a drag, on a table that is laid out but not
// shown: vertical, 12 cells in 5 rows of 140 x 22 (3 columns), multiple selection on.
#include "PickerTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Table that logs the cells of every drag picture it is asked for, so tests can tell whether a
// drag started and which cells it carries.
class InputTable : public CellTable
{
public:
    using CellTable::CellTable;

    // Records the cells of each drag picture (taken only when a drag starts).
    juce::Image createSnapshotOfCells(const juce::SparseSet<int>& cells, int& x, int& y) override
    {
        dragged.push_back(CellsOf(cells));
        return CellTable::createSnapshotOfCells(cells, x, y);
    }

    std::vector<std::vector<int>> dragged;
};

// Parent that is a juce::DragAndDropContainer, so a drag started from the table's cells has a
// container to run in.
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
};

class CellTableInput : public ::testing::Test
{
public:
    // 12 cells in a 1000 x 110 table give 5 rows of 22 pixels. Cells fill each column top to
    // bottom, so cell n sits in column n / 5, row n % 5 (cell 8 is column 1, row 3), and only the
    // first 3 columns hold cells.
    void SetUp() override
    {
        model.numCells = 12;
        table.setMultipleSelectionEnabled(true);
        host.addAndMakeVisible(table);
        host.setBounds(0, 0, 1000, 110);
        table.setBounds(0, 0, 1000, 110);
        table.updateContent();
        ASSERT_EQ(table.getRows(), 5);
    }

    // Sets the starting selection without notifying. Every cell except last goes in silently, then
    // last is added through selectCell so that it becomes the last selected cell; a last of -1
    // leaves no last cell. The log is cleared so only the action under test shows.
    void select(const std::vector<int>& cells, int last)
    {
        juce::SparseSet<int> set;
        for (const int c : cells)
            if (c != last)
                set.addRange({c, c + 1});
        table.setSelectedCells(set, juce::dontSendNotification);
        if (last >= 0)
            table.selectCell(last, true, false, true, false);
        model.log.clear();
    }

    // Returns the view the table laid out for cell.
    CellTable::CellComponent& view(int cell)
    {
        auto* v = table.getComponentForCellNumber(cell);
        EXPECT_NE(v, nullptr);
        return *v;
    }

    // Presses at (5, 5), inside the 140 x 22 cell.
    void press(int cell, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& v = view(cell);
        v.mouseDown(MakeMouseEvent(v, {5, 5}, mods));
    }

    // With outside set, the release lands at (-50, -50), off the cell.
    void release(int cell, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                 bool outside = false)
    {
        auto& v = view(cell);
        v.mouseUp(MakeMouseEvent(v, outside ? juce::Point<int>(-50, -50) : juce::Point<int>(5, 5), mods));
    }

    // Moves to (30, 8), 25 pixels right of the press point; InputTable::dragged shows whether that
    // started a drag.
    void drag(int cell)
    {
        auto& v = view(cell);
        v.mouseDrag(MakeMouseEvent(v, {30, 8}, juce::ModifierKeys::leftButtonModifier, true));
    }

    FakeCellModel model;
    DragHost host;
    InputTable table{"T", &model};
};

using Mods = juce::ModifierKeys;
// In JUCE, commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
constexpr int shift = Mods::shiftModifier;
constexpr int ctrl = Mods::commandModifier;

// One key press: the cell count, the multiple-selection flag and the starting selection with its
// last cell (-1 for none), the key code and modifier flags; then whether keyPressed should consume
// it, and the selection, last cell and model log it should leave.
struct KeyCase
{
    const char* what;
    int cells;
    bool multiple;
    std::vector<int> selected;
    int last;
    int key;
    int mods;
    // expected
    bool consumed;
    std::vector<int> selectedAfter;
    int lastAfter;
    std::vector<std::string> log;
};

// With 5 rows, Left and Right move by 5 cells: Right from 3 gives 8, and from 8 it would give 13,
// past the 12 cells, so it stays. Shift+Right from 3 selects 3 to 8, and Shift+Left from 8 then
// moves the last cell back to 3 with the range unchanged. Down with nothing selected selects cell
// 1, Up selects cell 0, and Left selects nothing. Unused keys, and Ctrl+A with Shift or without
// multiple selection, return false.
const KeyCase keyCases[] = {
    {"Down with nothing selected selects cell 1",
     12,
     true,
     {},
     -1,
     juce::KeyPress::downKey,
     0,
     true,
     {1},
     1,
     {"sel 1"}},
    {"Down with one cell selects it", 1, true, {}, -1, juce::KeyPress::downKey, 0, true, {0}, 0, {"sel 0"}},
    {"Down without cells", 0, true, {}, -1, juce::KeyPress::downKey, 0, true, {}, -1, {}},
    {"Up with nothing selected selects cell 0",
     12,
     true,
     {},
     -1,
     juce::KeyPress::upKey,
     0,
     true,
     {0},
     0,
     {"sel 0"}},
    {"Left with nothing selected changes nothing",
     12,
     true,
     {},
     -1,
     juce::KeyPress::leftKey,
     0,
     true,
     {},
     -1,
     {}},
    {"Right moves one column", 12, true, {3}, 3, juce::KeyPress::rightKey, 0, true, {8}, 8, {"sel 8"}},
    {"Right past the end stays", 12, true, {8}, 8, juce::KeyPress::rightKey, 0, true, {8}, 8, {}},
    {"Shift+Right extends a column",
     12,
     true,
     {3},
     3,
     juce::KeyPress::rightKey,
     shift,
     true,
     {3, 4, 5, 6, 7, 8},
     8,
     {"sel 8"}},
    {"Shift+Left back keeps the range",
     12,
     true,
     {3, 4, 5, 6, 7, 8},
     8,
     juce::KeyPress::leftKey,
     shift,
     true,
     {3, 4, 5, 6, 7, 8},
     3,
     {"sel 3"}},
    {"Shift+Down on the last cell keeps it",
     12,
     true,
     {11},
     11,
     juce::KeyPress::downKey,
     shift,
     true,
     {11},
     11,
     {}},
    {"Shift+Down without multiple selection moves",
     12,
     false,
     {3},
     3,
     juce::KeyPress::downKey,
     shift,
     true,
     {4},
     4,
     {"sel 4"}},
    {"Page Down stops at the last cell",
     12,
     true,
     {0},
     0,
     juce::KeyPress::pageDownKey,
     0,
     true,
     {11},
     11,
     {"sel 11"}},
    {"Home", 12, true, {5, 6}, 6, juce::KeyPress::homeKey, 0, true, {0}, 0, {"sel 0"}},
    {"Shift+End",
     12,
     true,
     {2},
     2,
     juce::KeyPress::endKey,
     shift,
     true,
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     11,
     {"sel 11"}},
    {"Ctrl+A selects all",
     12,
     true,
     {4},
     4,
     'a',
     ctrl,
     true,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     11,
     {"sel 11"}},
    {"Ctrl+A as an upper-case key code",
     12,
     true,
     {},
     -1,
     'A',
     ctrl,
     true,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     11,
     {"sel 11"}},
    {"Ctrl+A without multiple selection", 12, false, {4}, 4, 'a', ctrl, false, {4}, 4, {}},
    {"Ctrl+A without cells", 0, true, {}, -1, 'a', ctrl, true, {}, -1, {}},
    {"Ctrl+Shift+A", 12, true, {4}, 4, 'a', ctrl | shift, false, {4}, 4, {}},
    {"Delete without a selection", 12, true, {}, -1, juce::KeyPress::deleteKey, 0, false, {}, -1, {}},
    {"Delete reaches the model",
     12,
     true,
     {2, 3},
     3,
     juce::KeyPress::deleteKey,
     0,
     true,
     {2, 3},
     3,
     {"delete 3"}},
    {"Backspace reaches the model",
     12,
     true,
     {2},
     2,
     juce::KeyPress::backspaceKey,
     0,
     true,
     {2},
     2,
     {"delete 2"}},
    {"Return reaches the model", 12, true, {4}, 4, juce::KeyPress::returnKey, 0, true, {4}, 4, {"return 4"}},
    {"Other keys are not used", 12, true, {4}, 4, 'x', 0, false, {4}, 4, {}},
};

class CellTableKeys : public CellTableInput, public ::testing::WithParamInterface<KeyCase>
{
};

// The cell count and updateContent come before the selection so that the chosen cells exist;
// select() then clears the log, leaving only what the key caused.
TEST_P(CellTableKeys, Key)
{
    const auto& c = GetParam();
    model.numCells = c.cells;
    table.updateContent();
    table.setMultipleSelectionEnabled(c.multiple);
    select(c.selected, c.last);

    EXPECT_EQ(table.keyPressed(juce::KeyPress(c.key, juce::ModifierKeys(c.mods), 0)), c.consumed);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), c.selectedAfter);
    EXPECT_EQ(table.getLastCellSelected(), c.lastAfter);
    EXPECT_EQ(model.log, c.log);
}

// Cases are named by index, because gtest parameter names may only hold letters, digits and
// underscores, and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, CellTableKeys, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A plain press and release selects on the press and reports the click on the release. Ctrl then
// adds cell 6, and Shift from the last cell, 6, adds 7 to 9.
TEST_F(CellTableInput, PlainCtrlAndShiftClicks)
{
    select({1}, 1);
    press(4);
    release(4);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({4}));
    EXPECT_EQ(model.log, std::vector<std::string>({"sel 4", "click 4"}));

    press(6, Mods(Mods::leftButtonModifier | ctrl));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({4, 6}));
    press(9, Mods(Mods::leftButtonModifier | shift));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({4, 6, 7, 8, 9}));
    EXPECT_EQ(table.getLastCellSelected(), 9);

    // Ctrl on a selected cell: the press waits; the release removes it.
    model.log.clear();
    press(9, Mods(Mods::leftButtonModifier | ctrl));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({4, 6, 7, 8, 9}));
    release(9, Mods(Mods::leftButtonModifier | ctrl));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({4, 6, 7, 8}));
    // With 9 gone, the last cell falls to 4, the first of the remaining cells, and the model hears
    // "sel 4" before the click.
    EXPECT_EQ(table.getLastCellSelected(), 4);
    EXPECT_EQ(model.log, std::vector<std::string>({"sel 4", "click 9"}));
}

// By default a click on the only selected cell keeps it and only reports the click; with
// setDeselectLoneSelection(true) the same click empties the selection, which the model logs as -1.
TEST_F(CellTableInput, ClickOnTheLoneSelectionDeselectsItWhenAsked)
{
    select({3}, 3);
    press(3);
    release(3);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({3}));
    EXPECT_EQ(model.log, std::vector<std::string>({"click 3"}));

    table.setDeselectLoneSelection(true);
    model.log.clear();
    press(3);
    release(3);
    EXPECT_TRUE(table.getSelectedCells().isEmpty());
    EXPECT_EQ(model.log, std::vector<std::string>({"sel -1", "click 3"}));
}

// Right-button presses and releases leave the selection alone, whether the cell is selected or
// not, and reach the model as right clicks.
TEST_F(CellTableInput, RightClickNeverChangesTheSelection)
{
    select({2, 3}, 3);
    const Mods right(Mods::rightButtonModifier);
    press(7, right);
    release(7, right);
    press(2, right);
    release(2, right);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({2, 3}));
    EXPECT_EQ(model.log, std::vector<std::string>({"click 7 right", "click 2 right"}));
}

// The press on 3 leaves 2 to 4 selected, so the drag picture carries all three. Neither the drag
// nor its release logs anything, and a later plain click selects 3 alone.
TEST_F(CellTableInput, PressOnAMultipleSelectionKeepsItForADragAndTheReleaseSelectsTheCellAlone)
{
    select({2, 3, 4}, 4);
    press(3);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({2, 3, 4}));
    drag(3);
    ASSERT_EQ(table.dragged.size(), 1u);
    EXPECT_EQ(table.dragged[0], std::vector<int>({2, 3, 4}));
    // The release that ends the drag does not select.
    release(3);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({2, 3, 4}));

    press(3);
    release(3);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({3}));
    EXPECT_EQ(model.log, std::vector<std::string>({"sel 3", "click 3"}));
}

// With both flags off, the press selects nothing and a release outside the cell is dropped with no
// log; a release inside selects and reports the click.
TEST_F(CellTableInput, SelectionOnReleaseOnlyInsideTheCellWhenAsked)
{
    table.setSelectOnMouseDown(false);
    table.setSelectOnMouseUpOutsideCell(false);
    select({1}, 1);
    press(5);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({1}));
    release(5, Mods::leftButtonModifier, true);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({1}));
    EXPECT_TRUE(model.log.empty());

    press(5);
    release(5);
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({5}));
    EXPECT_EQ(model.log, std::vector<std::string>({"sel 5", "click 5"}));
}

// Without selection on press, the drag from unselected cell 7 carries 7 alone and the selection of
// 1 and 2 stays.
TEST_F(CellTableInput, WithoutSelectionOnPressADragFromAnUnselectedCellTakesThatCellAlone)
{
    table.setSelectOnMouseDown(false);
    select({1, 2}, 2);
    press(7);
    drag(7);
    ASSERT_EQ(table.dragged.size(), 1u);
    EXPECT_EQ(table.dragged[0], std::vector<int>({7}));
    EXPECT_EQ(CellsOf(table.getSelectedCells()), std::vector<int>({1, 2}));
}

// A null var and an empty string as drag description both stop the drag before any picture is
// taken.
TEST_F(CellTableInput, DragsWithoutADescriptionDoNotStart)
{
    select({1}, 1);
    for (const juce::var& description : {juce::var(), juce::var("")})
    {
        model.dragDescription = description;
        press(1);
        drag(1);
    }
    EXPECT_TRUE(table.dragged.empty());
}

TEST_F(CellTableInput, DoubleClickAndBackgroundClick)
{
    auto& v = view(2);
    v.mouseDoubleClick(MakeMouseEvent(v, {5, 5}, Mods::leftButtonModifier));
    auto& content = *table.getViewport().getViewedComponent();
    // (900, 50) on the content is past the 3 columns of cells, which end at x 420, so it is a
    // background click; the second release, built with MakeMouseEvent's last flag set, adds no
    // entry.
    table.mouseUp(MakeMouseEvent(content, {900, 50}, Mods::leftButtonModifier));
    table.mouseUp(MakeMouseEvent(content, {900, 50}, Mods::leftButtonModifier, true));
    EXPECT_EQ(model.log, std::vector<std::string>({"double 2", "background"}));

    // A disabled table ignores the mouse.
    model.log.clear();
    // After setEnabled(false), presses, releases and double clicks leave the model log empty.
    table.setEnabled(false);
    press(4);
    release(4);
    v.mouseDoubleClick(MakeMouseEvent(v, {5, 5}, Mods::leftButtonModifier));
    EXPECT_TRUE(model.log.empty());
}

// The model hears who changed the selection: the user's clicks and keys, or the program (a
// selection set from outside, cells that went away); a selection the model sets while it hears of
// the user's change is the program's.
TEST_F(CellTableInput, EachSelectionChangeComesWithItsCause)
{
    using Cause = CellTableModel::SelectionCause;
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<Cause> causes;
    };
    const std::vector<Case> cases = {
        {"a click", [&] { press(3); }, {Cause::User}},
        {"a Ctrl click off",
         [&]
         {
             press(1, Mods(Mods::leftButtonModifier | ctrl));
             release(1, Mods(Mods::leftButtonModifier | ctrl));
         },
         {Cause::User}},
        {"a key", [&] { table.keyPressed(juce::KeyPress(juce::KeyPress::downKey)); }, {Cause::User}},
        {"Ctrl+A", [&] { table.keyPressed(juce::KeyPress('a', Mods::commandModifier, 0)); }, {Cause::User}},
        {"a selection set with notification",
         [&]
         {
             juce::SparseSet<int> cells;
             cells.addRange({4, 5});
             table.setSelectedCells(cells, juce::sendNotification);
         },
         {Cause::Program}},
        {"a cell selected by the program",
         [&] { table.selectCell(6, true, true, false, true); },
         {Cause::Program}},
        {"selected cells that went away",
         [&]
         {
             // Dropping to one cell removes selected cells 1 and 2, which the model hears as a
             // Program change.
             model.numCells = 1;
             table.updateContent();
         },
         {Cause::Program}},
        {"a selection the model sets while it hears of a click",
         [&]
         {
             // The hook clears itself before selecting, so the nested notification does not run it
             // again; the selection it makes counts as Program.
             model.onSelection = [&]
             {
                 model.onSelection = nullptr;
                 table.selectCell(7, true, true, false, true);
             };
             press(3);
         },
         {Cause::User, Cause::Program}},
    };
    // Each case starts from 12 cells, with cells 1 and 2 selected and 1 last, and only the causes
    // heard during act are compared.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        model.numCells = 12;
        table.updateContent();
        select({1, 2}, 1);
        model.causes.clear();
        c.act();
        EXPECT_EQ(model.causes, c.causes);
    }
}

// A model whose cells paint themselves opaque red.
class RedCells : public FakeCellModel
{
public:
    // Fills the whole cell opaque red, so any alpha in the picture below comes from the snapshot,
    // not from the paint.
    void paintCell(int, juce::Graphics& g, int, int, bool) override { g.fillAll(juce::Colours::red); }
};

TEST(CellTableSnapshot, TheDragPictureShowsTheSelectedViewsTranslucently)
{
    RedCells model;
    model.numCells = 12;
    CellTable table("T", &model);
    table.setVisible(true);
    table.setBounds(0, 0, 1000, 110);
    table.updateContent();

    juce::SparseSet<int> cells;
    cells.addRange({5, 7});
    int x = -1;
    int y = -1;
    // Cells 5 and 6 are rows 0 and 1 of column 1, so the picture starts at x 140, y 0 and is one
    // cell wide and two high, 140 x 44. Pixel (10, 30) lies in cell 6: full red with alpha near
    // 153 of 255, within 2.
    const auto image = table.createSnapshotOfCells(cells, x, y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(image.getWidth(), 140);
    EXPECT_EQ(image.getHeight(), 44);
    const auto pixel = image.getPixelAt(10, 30);
    EXPECT_EQ(pixel.getRed(), 255);
    EXPECT_NEAR(pixel.getAlpha(), 153, 2);
}
} // namespace
