/*
 * Lays out the grid and maps between points, grid places and cell numbers. updateContent is the
 * entry point after the model's cells change: it asks the model for its count, lays out, trims the
 * selection and rebuilds the viewport. resized lays out again with the last count, and the first
 * paint runs updateContent if nothing has yet. updateLayout fills rows, columns, cellsPerLine and
 * cellWidth, which the geometry methods, the viewport and the cell views all read, so they hold
 * only after a layout. Wheel moves go to the visible scroll bar, and clicks on the background go
 * to the model.
 */
#include "CellTable.h"

namespace
{
// Integer division rounded up, for positive divisors.
int divideRoundingUp(int value, int divisor)
{
    // Example: 7 cells in lines of 3 gives (7 + 2) / 3 = 3 lines.
    return (value + divisor - 1) / divisor;
}
} // namespace

CellTable::CellTable(const juce::String& name, CellTableModel* tableModel)
    : juce::Component(name),
      model(tableModel)
{
    // The table listens to the viewed component so that presses on the background, outside any
    // cell view, reach mouseUp and from there the model's backgroundClicked.
    viewport = std::make_unique<TableViewport>(*this);
    viewport->setWantsKeyboardFocus(false);
    viewport->getViewedComponent()->setWantsKeyboardFocus(false);
    viewport->getViewedComponent()->addMouseListener(this, false);
    addAndMakeVisible(*viewport);
    setWantsKeyboardFocus(true);
    // Sets the opacity from the background colour before the first paint.
    colourChanged();
    // This first layout goes through updateContent, so it also sets hasDoneInitialUpdate.
    setVertical(true);
    repaint();
}

CellTable::~CellTable()
{
    // Removes the listener added in the constructor while the viewed component still exists,
    // before the viewport is destroyed.
    if (auto* content = viewport->getViewedComponent())
        content->removeMouseListener(this);
    viewport.reset();
}

// ---- Settings --------------------------------------------------------------------------------

void CellTable::setVertical(bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    // Arguments: vertical bar, horizontal bar, scrolling without a bar vertically, horizontally.
    viewport->setScrollBarsShown(!vertical, vertical, false, false);
    // The column count returns to none here, so a caller must call setColumnCount after
    // setVertical, as CellTableEx does.
    columnCount = -1;
    updateContent();
}

void CellTable::setColumnCount(int n)
{
    // A count of 0 would divide the width by 0; negative counts other than "none" mean nothing.
    if (n == 0 || n < -1)
        return;

    if (columnCount != n)
    {
        // For n >= 1, updateLayout computes the cell width again from the visible width.
        cellWidth = -1;
        columnCount = n;
        updateContent();
    }
}

void CellTable::setWholeCellsOnly(bool shouldShowWholeCellsOnly)
{
    if (wholeCellsOnly != shouldShowWholeCellsOnly)
    {
        wholeCellsOnly = shouldShowWholeCellsOnly;
        updateContent();
    }
}

void CellTable::setDefaultCellHeight()
{
    if (cellHeight != defaultCellHeight)
    {
        cellHeight = defaultCellHeight;
        // The scroll bars step one cell at a time.
        viewport->setSingleStepSizes(cellWidth, cellHeight);
        updateContent();
    }
}

void CellTable::setOutlineThickness(int thickness)
{
    outlineThickness = thickness;
    // The outline is drawn in paintOverChildren; resized sets the viewport bounds again and
    // refreshes the layout.
    resized();
}

// ---- Layout ----------------------------------------------------------------------------------

void CellTable::updateLayout(bool askModel, bool considerScrollBar)
{
    // Zeroed first, so each early return leaves an empty grid, which the geometry methods treat as
    // having no cells.
    rows = 0;
    columns = 0;
    cellsPerLine = 0;

    if (askModel)
        totalCells = model != nullptr ? model->getNumCells() : 0;

    const int visibleWidth = viewport->getMaximumVisibleWidth();
    const int visibleHeight = viewport->getMaximumVisibleHeight();
    // Before the viewport has a size, nothing is laid out.
    if (totalCells < 0 || visibleHeight < 1 || visibleWidth < 1)
        return;

    const int thickness = viewport->getScrollBarThickness();

    // The cell width follows the visible width whenever a column count is set.
    if (columnCount >= 1)
    {
        // In a horizontal table with whole cells only, the width of the vertical bar is kept free
        // while the bar is enabled but hidden. Example: width 300, 4 columns, bar 8 gives (300 -
        // 8) / 4 = 73 px per cell.
        const bool reserveForBar = !vertical && wholeCellsOnly && viewport->isVerticalScrollBarShown()
                                   && !viewport->getVerticalScrollBar().isVisible();
        cellWidth = (visibleWidth - (reserveForBar ? thickness : 0)) / columnCount;
    }
    if (viewport->getSingleStepSizes() != juce::Point<int>(cellWidth, cellHeight))
        viewport->setSingleStepSizes(cellWidth, cellHeight);

    if (cellWidth < 1 || cellHeight < 1)
        return;

    if (vertical)
    {
        // 1 when the horizontal bar is enabled and also showing.
        const int barNow =
            viewport->isHorizontalScrollBarShown() && viewport->getHorizontalScrollBar().isVisible() ? 1 : 0;
        // The visible height shrinks while the bar shows, so its thickness is added back to count
        // rows as if it were absent.
        const int extraBar = considerScrollBar && barNow == 1 ? thickness : 0;
        // By default a last row also counts when up to 40 % of it is cut off.
        const int extraPart = wholeCellsOnly ? 0 : static_cast<int>(cellHeight / 2.5);
        const int fit = (visibleHeight + extraBar + extraPart) / cellHeight;
        // There are no more rows than cells, and at least 1 while the bar shows. Example: 5 cells
        // and room for 4 rows give 4 rows, and columns = ceil(5 / 4) = 2.
        rows = juce::jmin(juce::jmax(totalCells, barNow), juce::jmax(fit, barNow));
        cellsPerLine = rows;
        // The second pass below has considerScrollBar false, so it cannot recurse again.
        columns = rows > 0 ? divideRoundingUp(totalCells, rows) : 0;

        // The bar stays when the columns are wider than the table: lay out without its room.
        if (considerScrollBar && barNow == 1 && rows > 0 && columns * cellWidth > getWidth())
            updateLayout(false, false);
    }
    else
    {
        // This is the number of cells that fit across, at least 1 when there are no cells.
        // Example: width 300 and cell width 140 fit 2; a set column count can lower that.
        cellsPerLine = juce::jmin(juce::jmax(totalCells, 1), visibleWidth / cellWidth);
        columns = columnCount >= 0 ? juce::jmin(cellsPerLine, columnCount) : cellsPerLine;
        if (columns > 0)
        {
            // Example: 5 cells in 2 columns make 3 rows.
            rows = divideRoundingUp(totalCells, columns);
        }
        else
        {
            // A width narrower than one cell fits no cells, and the grid is left empty.
            rows = 0;
            columns = 0;
            cellsPerLine = 0;
        }
    }
}

void CellTable::updateContent()
{
    // Set first, so paint does not start a second update.
    hasDoneInitialUpdate = true;
    updateLayout(true, true);

    bool selectionChanged = false;
    // A SparseSet keeps its ranges sorted, so the last range ends one past the highest selected
    // cell. Example: the count drops from 10 to 6 with cell 8 selected, and the range from 6
    // upward is removed.
    if (!selection.isEmpty() && selection.getRange(selection.getNumRanges() - 1).getEnd() > totalCells)
    {
        selection.removeRange({juce::jmax(totalCells, 0), std::numeric_limits<int>::max()});
        // The lowest remaining cell, or -1 when none remains.
        lastCellSelected = getSelectedCell();
        selectionChanged = true;
    }

    viewport->updateVisibleArea(isVisible());
    viewport->resized();

    // The model is told only after the viewport has been rebuilt, so it sees views that match the
    // new count.
    if (selectionChanged)
        tellSelectionChangedByProgram(lastCellSelected);
}

// ---- Geometry --------------------------------------------------------------------------------

// In vertical orientation cells run down the columns (cell i in column i / rows, row i % rows);
// in horizontal orientation they run across the rows (cell i in row i / columns, column
// i % columns). With one column, as the picker uses it, cell i is in row i.
juce::Point<int> CellTable::getColumnAndRow(int cell) const
{
    // Example: vertical with 4 rows, cell 6 is in column 1, row 2; horizontal with 3 columns, cell
    // 7 is in column 1, row 2. This needs rows and columns of at least 1.
    if (vertical)
        return {cell / rows, cell % rows};
    return {cell % columns, cell / columns};
}

int CellTable::getCellAt(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return -1;
    // Computed in long long so that rows times column cannot overflow. Places after the last cell
    // in a partly filled line give -1.
    const long long cell = vertical ? row + static_cast<long long>(rows) * column
                                    : column + static_cast<long long>(columns) * row;
    return cell < totalCells ? static_cast<int>(cell) : -1;
}

int CellTable::getCellContainingPosition(int x, int y) const
{
    if (rows < 1 || columns < 1 || cellWidth < 1 || cellHeight < 1 || x >= getWidth() || y >= getHeight())
        return -1;

    const auto viewPos = viewport->getViewPosition();
    // Table coordinates become content coordinates by adding the scroll offset and taking off the
    // viewport's position.
    const long long contentX = static_cast<long long>(viewPos.x) + x - viewport->getX();
    const long long contentY = static_cast<long long>(viewPos.y) + y - viewport->getY();
    // Points left of or above the content hold no cell.
    if (contentX < 0 || contentY < 0)
        return -1;
    const long long column = contentX / cellWidth;
    const long long row = contentY / cellHeight;
    if (column >= columns || row >= rows)
        return -1;
    return getCellAt(static_cast<int>(column), static_cast<int>(row));
}

juce::Rectangle<int> CellTable::getCellPosition(int cell) const
{
    // Checked against the model's present count, not the count at the last layout.
    if (model == nullptr || rows < 1 || columns < 1 || cell < 0 || cell >= model->getNumCells())
        return {};

    const auto place = getColumnAndRow(cell);
    int x = place.x * cellWidth + viewport->getX();
    int y = place.y * cellHeight + viewport->getY();
    // Only the scrolling direction is shifted: vertical tables scroll sideways, horizontal tables
    // scroll down.
    if (vertical)
        x -= viewport->getViewPositionX();
    else
        y -= viewport->getViewPositionY();
    return {x, y, cellWidth, cellHeight};
}

CellTable::CellComponent* CellTable::getComponentForCellNumber(int cell) const
{
    // The views cover consecutive cells from the first line in view, and cell c sits in view c %
    // numViews. Example: 4 rows, firstIndex 2 and 12 views cover cells 8 to 19, so cell 10 is in
    // view 10.
    const int numViews = viewport->cells.size();
    const int perLine = vertical ? rows : columns;
    const int first = perLine * viewport->firstIndex;
    if (numViews == 0 || cell < first || cell >= first + numViews)
        return nullptr;
    return viewport->cells[cell % numViews];
}

int CellTable::getSelectedCell() const
{
    // Index 0 of a SparseSet is its lowest value.
    return selection.isEmpty() ? -1 : selection[0];
}

// ---- juce::Component -------------------------------------------------------------------------

void CellTable::mouseUp(const juce::MouseEvent& event)
{
    // Only a press and release without a drag counts as a click.
    if (event.mouseWasClicked() && model != nullptr)
        model->backgroundClicked(event);
}

void CellTable::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    bool used = false;
    // Each axis goes to its bar only when that bar is visible; the component's default handling
    // gets the wheel only when no bar took it.
    if (wheel.deltaX != 0.0f && viewport->getHorizontalScrollBar().isVisible())
    {
        viewport->getHorizontalScrollBar().mouseWheelMove(event, wheel);
        used = true;
    }
    if (wheel.deltaY != 0.0f && viewport->getVerticalScrollBar().isVisible())
    {
        viewport->getVerticalScrollBar().mouseWheelMove(event, wheel);
        used = true;
    }
    if (!used)
        juce::Component::mouseWheelMove(event, wheel);
}

void CellTable::visibilityChanged()
{
    // Brings the views up to date whenever the table is shown or hidden.
    viewport->updateVisibleArea(true);
}

void CellTable::paint(juce::Graphics& g)
{
    // A first paint before any update lays the table out.
    if (!hasDoneInitialUpdate)
        updateContent();
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void CellTable::paintOverChildren(juce::Graphics& g)
{
    if (outlineThickness > 0)
    {
        g.setColour(findColour(juce::ListBox::outlineColourId));
        g.drawRect(getLocalBounds(), outlineThickness);
    }
}

void CellTable::resized()
{
    viewport->setBounds(getLocalBounds());
    // This keeps the model count from the last update, so only the size and the room for the bar
    // change here.
    updateLayout(false, true);
    viewport->updateVisibleArea(true);
}

void CellTable::colourChanged()
{
    // The table is opaque only with a fully opaque background, so a translucent one lets the
    // parents paint behind it.
    setOpaque(findColour(juce::ListBox::backgroundColourId).isOpaque());
    viewport->setOpaque(isOpaque());
    repaint();
}
