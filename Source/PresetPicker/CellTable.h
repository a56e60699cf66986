#pragma once

#include "CellTableModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A grid of equal-sized cells inside a scrolling viewport. Cells are numbered from 0 and laid out
// in lines: in vertical orientation a line is a column (cells run down a column, then on to the
// next one to the right; the table scrolls horizontally), in horizontal orientation a line is a
// row (cells run across a row, then on to the next one below; the table scrolls vertically).
// Only the lines in view (plus two) have cell views, which are reused while scrolling. Any set of
// cells can be selected by mouse and keyboard; selected cells can be dragged with a translucent
// picture of them. All of it runs on the message thread.
class CellTable : public juce::Component, public juce::SettableTooltipClient
{
public:
    class CellComponent;
    class TableViewport;

    static constexpr int defaultCellHeight = 22;

    // model is not owned and may be null (then the table has no cells).
    CellTable(const juce::String& name, CellTableModel* model);
    ~CellTable() override;

    CellTableModel* getModel() const noexcept { return model; }

    // ---- Settings ----------------------------------------------------------------------------

    // Scroll bars only along the direction in which lines follow each other; resets the column
    // count to none.
    void setVertical(bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }
    // n columns across the visible width (the cell width follows), or -1 to keep the cell width.
    // 0 and other values below -1 are refused.
    void setColumnCount(int n);
    // Lay out only lines of cells that fit whole.
    void setWholeCellsOnly(bool shouldShowWholeCellsOnly);
    void setDefaultCellHeight();
    void setOutlineThickness(int thickness);
    void setMultipleSelectionEnabled(bool shouldBeEnabled) noexcept { multipleSelection = shouldBeEnabled; }
    // A click on the only selected cell deselects it.
    void setDeselectLoneSelection(bool shouldDeselect) noexcept { deselectLoneSelection = shouldDeselect; }
    // A press on an unselected cell selects at once; otherwise the selection waits for the release.
    void setSelectOnMouseDown(bool shouldSelect) noexcept { selectOnMouseDown = shouldSelect; }
    // A selection that waits for the release also happens when the release is outside the cell.
    void setSelectOnMouseUpOutsideCell(bool shouldSelect) noexcept
    {
        selectOnMouseUpOutsideCell = shouldSelect;
    }

    bool isMultipleSelectionEnabled() const noexcept { return multipleSelection; }
    bool getSelectOnMouseDown() const noexcept { return selectOnMouseDown; }

    // ---- Content and geometry ------------------------------------------------------------

    // Call after the model's cells changed: asks the model for its count, lays out, drops
    // selected cells beyond the new count (telling the model when that changed the selection, as
    // a change of the program's).
    void updateContent();

    // The cell under a point in table coordinates; -1 when none.
    int getCellContainingPosition(int x, int y) const;
    // A cell's rectangle in table coordinates (it may lie outside the visible area); empty
    // without a model, without rows or for a cell at or beyond the model's count.
    juce::Rectangle<int> getCellPosition(int cell) const;
    // The view now showing the cell; null when the cell has no view.
    CellComponent* getComponentForCellNumber(int cell) const;
    TableViewport& getViewport() const noexcept { return *viewport; }

    int getNumCellsAtLastLayout() const noexcept { return totalCells; }
    int getRows() const noexcept { return rows; }
    int getColumns() const noexcept { return columns; }
    int getCellsPerLine() const noexcept { return cellsPerLine; }
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }
    int getColumnCount() const noexcept { return columnCount; }

    // ---- Selection -------------------------------------------------------------------------

    juce::SparseSet<int> getSelectedCells() const { return selection; }
    // The lowest selected cell; -1 when none.
    int getSelectedCell() const;
    bool isCellSelected(int cell) const { return selection.contains(cell); }
    // The cell the selection last moved to (anchor of Shift ranges and of the keys); -1 when none.
    int getLastCellSelected() const noexcept { return lastCellSelected; }

    // Selects cell (alone when deselectOthersFirst or without multiple selection), scrolls it
    // into view unless dontScroll (as a keyboard move unless isMouseClick) and makes it the last
    // selected cell. A cell outside the table clears the selection when others are to be
    // deselected, and then always tells the model.
    void selectCell(int cell, bool dontScroll, bool deselectOthersFirst, bool isMouseClick,
                    bool sendNotification);
    // Adds the cells between first and last (both clamped to the table) and selects last.
    void selectRangeOfCells(int first, int last);
    // Replaces the selection (cells beyond the count are dropped); tells the model only for
    // juce::sendNotification, as a change of the program's.
    void setSelectedCells(const juce::SparseSet<int>& cells, juce::NotificationType notification);
    // The click rule: Ctrl toggles, Shift extends from the last selected cell, a plain click
    // selects the cell alone (a press on a cell of a multiple selection keeps it for a drag). The
    // model hears of it as the user's change, as of the selection keys.
    void selectCellsBasedOnModifierKeys(int cell, juce::ModifierKeys mods, bool isMouseUp);

    // ---- juce::Component -------------------------------------------------------------------

    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void resized() override;
    void colourChanged() override;

    // The picture of a drag: the views of the given cells that are in view, at 60 % opacity, in
    // the rectangle (table coordinates) whose corner comes back in imageX, imageY.
    virtual juce::Image createSnapshotOfCells(const juce::SparseSet<int>& cells, int& imageX, int& imageY);

private:
    friend class CellComponent;
    friend class TableViewport;

    void updateLayout(bool askModel, bool considerScrollBar);
    // Where a cell lies in the grid, and the reverse; false / -1 outside the grid.
    juce::Point<int> getColumnAndRow(int cell) const;
    int getCellAt(int column, int row) const;
    // Removes a selected cell (a Ctrl click or a click on the lone selection) and tells the model.
    void deselectCellAndNotify(int cell);
    // Tells the model of a changed selection with the cause of the change under way; what the
    // model does from there (it may set the selection again) is the program's own doing.
    void tellSelectionChanged(int last);
    // Tells the model of a selection the program set.
    void tellSelectionChangedByProgram(int last);
    bool moveSelectionWithKey(int target, int rangeTarget, bool extend);

    CellTableModel* model = nullptr;
    bool vertical = true;
    std::unique_ptr<TableViewport> viewport;
    int totalCells = 0;
    int cellHeight = defaultCellHeight;
    int cellWidth = 140;
    int rows = 0;
    int columns = 0;
    int cellsPerLine = 0;
    int columnCount = -1;
    bool wholeCellsOnly = false;
    int outlineThickness = 0;
    int lastCellSelected = -1;
    bool multipleSelection = false;
    bool deselectLoneSelection = false;
    bool hasDoneInitialUpdate = false;
    bool selectOnMouseDown = true;
    bool selectOnMouseUpOutsideCell = true;
    juce::SparseSet<int> selection;
    // User while a click or a key of the user changes the selection.
    CellTableModel::SelectionCause changeCause = CellTableModel::SelectionCause::Program;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CellTable)
};

// The view of one cell; views are recycled while scrolling.
class CellTable::CellComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit CellComponent(CellTable& owner);
    ~CellComponent() override;

    // Shows cell in the given selected state (repainting when either changed) and asks the
    // model for the cursor and the custom component.
    void update(int newCell, bool isSelected);

    int getCell() const noexcept { return cell; }
    bool isSelected() const noexcept { return selected; }
    juce::Component* getCustomComponent() const noexcept { return customComponent.get(); }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    std::unique_ptr<juce::Component> customComponent;
    CellTable& owner;
    int cell = -1;
    bool selected = false;
    bool isDragging = false;
    bool selectCellOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE(CellComponent)
};

// The viewport of a cell table: it sizes the cell area and keeps one view per cell in view.
class CellTable::TableViewport : public juce::Viewport
{
public:
    explicit TableViewport(CellTable& owner);
    ~TableViewport() override;

    // Sizes the viewed component to the grid, keeping the scroll offset where it can; with
    // makeSureUpdated the cell views are brought up to date.
    void updateVisibleArea(bool makeSureUpdated);
    // Keeps exactly the views that the lines in view plus two need and shows the right cells.
    void updateContents();
    // Scrolls the cell's line into view: a keyboard move brings a partly visible line wholly
    // into view, a mouse click on it does not scroll.
    void scrollToEnsureCellIsOnscreen(int cell, int cellHeight, int cellWidth, bool keyboard);

    // The scroll steps of the scroll bars (juce::Viewport keeps them without a getter).
    void setSingleStepSizes(int stepX, int stepY);
    juce::Point<int> getSingleStepSizes() const noexcept { return singleSteps; }

    int getNumCellViews() const noexcept { return cells.size(); }
    CellComponent* getCellView(int index) const noexcept { return cells[index]; }
    int getFirstIndex() const noexcept { return firstIndex; }
    int getFirstWholeIndex() const noexcept { return firstWholeIndex; }
    int getLastWholeIndex() const noexcept { return lastWholeIndex; }

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

private:
    friend class CellTable;

    CellTable& owner;
    juce::OwnedArray<CellComponent> cells;
    int firstIndex = 0;
    int firstWholeIndex = 0;
    int lastWholeIndex = 0;
    bool hasUpdated = false;
    juce::Point<int> singleSteps{16, 16};
    juce::Point<int> lastLayoutSize;
    bool relayingOut = false;

    JUCE_DECLARE_NON_COPYABLE(TableViewport)
};
