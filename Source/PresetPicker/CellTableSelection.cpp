/*
 * Keeps the table's selection, which is a sparse set of cell numbers plus lastCellSelected (the
 * cell that a shift-extension starts from), and turns mouse modifiers and keys into changes to it.
 * The mouse and key handlers set changeCause to User while they run. tellSelectionChanged reads
 * that cause and passes it to the model's selectedCellsChanged, and it switches the cause to
 * Program while the model runs, so any change the model makes in reply is reported as the
 * program's. Each change ends by updating the viewport, so the shown cells repaint their selected
 * state. The file also paints the given cells into a translucent image for dragging.
 */
#include "AsciiLower.h"
#include "CellTable.h"

#include <limits>

// ---- Selection operations ----------------------------------------------------------------------

void CellTable::selectCell(int cell, bool dontScroll, bool deselectOthersFirst, bool isMouseClick,
                           bool sendNotification)
{
    // With single selection, every pick replaces the previous one.
    if (!multipleSelection)
        deselectOthersFirst = true;

    // Picking a cell that is already the whole selection, or adding one that is already in it,
    // changes nothing, so there is no scroll and no notification.
    if (selection.contains(cell) && (!deselectOthersFirst || selection.size() == 1))
        return;

    if (cell >= 0 && cell < totalCells)
    {
        if (deselectOthersFirst)
            selection.clear();
        selection.addRange({cell, cell + 1});

        if (getWidth() > 0 && getHeight() > 0 && !dontScroll)
        {
            // Scrolling moves the view, and a moved view can already rebuild the cell components
            // and set hasUpdated. The update is only done here when that did not happen, so it
            // runs once.
            viewport->hasUpdated = false;
            // A mouse click scrolls only for a cell beyond the partly shown edge lines, while the
            // keyboard also brings a partly shown edge line into full view.
            viewport->scrollToEnsureCellIsOnscreen(cell, cellHeight, cellWidth, !isMouseClick);
            if (!viewport->hasUpdated)
                viewport->updateContents();
        }
        else
        {
            // With no size, or with dontScroll, nothing is scrolled, but the components still need
            // their new selected states.
            viewport->updateContents();
        }

        lastCellSelected = cell;
        if (sendNotification)
            tellSelectionChanged(cell);
    }
    else if (deselectOthersFirst && !selection.isEmpty())
    {
        // An out-of-range cell such as -1, when deselectOthersFirst is set, empties the selection.
        // This branch notifies even when sendNotification is false.
        selection.clear();
        lastCellSelected = -1;
        viewport->updateContents();
        tellSelectionChanged(-1);
    }
}

// Example with multiple selection, first 2 and last 5: cells 2 to 5 are added, then 5 is taken out
// again so that selectCell(5) does not return early. selectCell adds 5 back, makes it
// lastCellSelected, scrolls to it and notifies, and the other selected cells stay.
void CellTable::selectRangeOfCells(int first, int last)
{
    // Both ends are clamped first, so that extending past the last cell keeps it selected.
    const int maxCell = juce::jmax(totalCells - 1, 0);
    first = juce::jlimit(0, maxCell, first);
    last = juce::jlimit(0, maxCell, last);

    if (multipleSelection && first != last)
    {
        selection.addRange({juce::jmin(first, last), juce::jmax(first, last) + 1});
        selection.removeRange({last, last + 1});
    }
    // With no cells, both ends clamp to 0, which selectCell treats as out of range and, since it
    // is not deselecting, leaves alone.
    selectCell(last, false, false, true, true);
}

void CellTable::setSelectedCells(const juce::SparseSet<int>& cells, juce::NotificationType notification)
{
    selection = cells;
    // Cells below 0 and cells from totalCells upward are dropped, so the set can name only
    // existing cells.
    selection.removeRange({std::numeric_limits<int>::min(), 0});
    selection.removeRange({juce::jmax(totalCells, 0), std::numeric_limits<int>::max()});
    // lastCellSelected is kept while it is still selected; otherwise it is taken from
    // getSelectedCell.
    if (!selection.contains(lastCellSelected))
        lastCellSelected = getSelectedCell();
    viewport->updateContents();
    // The change is reported with the Program cause, whatever changeCause was.
    if (notification == juce::sendNotification)
        tellSelectionChangedByProgram(lastCellSelected);
}

void CellTable::deselectCellAndNotify(int cell)
{
    selection.removeRange({cell, cell + 1});
    // Removing the anchor cell moves lastCellSelected to another selected cell, as given by
    // getSelectedCell.
    if (cell == lastCellSelected)
        lastCellSelected = getSelectedCell();
    viewport->updateContents();
    tellSelectionChanged(lastCellSelected);
}

void CellTable::tellSelectionChanged(int last)
{
    if (model == nullptr)
        return;
    // The cause is read before the override below, so the model learns who made this change, while
    // any selection change it makes inside selectedCellsChanged is reported as Program.
    // ScopedValueSetter restores the earlier cause on return.
    const auto cause = changeCause;
    const juce::ScopedValueSetter<CellTableModel::SelectionCause> programFromHere(
        changeCause, CellTableModel::SelectionCause::Program);
    model->selectedCellsChanged(last, cause);
}

void CellTable::tellSelectionChangedByProgram(int last)
{
    // Sets Program first, so tellSelectionChanged reads Program as the cause.
    const juce::ScopedValueSetter<CellTableModel::SelectionCause> program(
        changeCause, CellTableModel::SelectionCause::Program);
    tellSelectionChanged(last);
}

void CellTable::selectCellsBasedOnModifierKeys(int cell, juce::ModifierKeys mods, bool isMouseUp)
{
    // Everything this click changes, including the toggle and range helpers, reports the User
    // cause.
    const juce::ScopedValueSetter<CellTableModel::SelectionCause> user(changeCause,
                                                                       CellTableModel::SelectionCause::User);
    // Command toggles only this cell and keeps the rest of the selection.
    if (multipleSelection && mods.isCommandDown())
    {
        if (selection.contains(cell))
            deselectCellAndNotify(cell);
        else
            selectCell(cell, false, false, true, true);
        return;
    }

    // With deselectLoneSelection set, clicking the only selected cell without Shift empties the
    // selection.
    if (multipleSelection && deselectLoneSelection && !mods.isShiftDown() && selection.size() == 1
        && selection.contains(cell))
    {
        deselectCellAndNotify(cell);
        return;
    }

    if (multipleSelection && mods.isShiftDown() && lastCellSelected >= 0)
    {
        selectRangeOfCells(lastCellSelected, cell);
        return;
    }

    // A right click on a selected cell leaves the selection as it is.
    if (mods.isRightButtonDown() && selection.contains(cell))
        return;

    // A press on a cell of a multiple selection keeps the others until the release.
    const bool keepOthers = !isMouseUp && selection.contains(cell) && multipleSelection;
    selectCell(cell, false, !keepOthers, true, true);
}

// ---- Keys --------------------------------------------------------------------------------------

bool CellTable::moveSelectionWithKey(int target, int rangeTarget, bool extend)
{
    // rangeTarget may lie outside the list because selectRangeOfCells clamps it. Passing
    // isMouseClick as false makes the scroll bring the line fully into view.
    if (extend)
        selectRangeOfCells(lastCellSelected, rangeTarget);
    else
        selectCell(target, false, true, false, true);
    return true;
}

bool CellTable::keyPressed(const juce::KeyPress& key)
{
    // A cell size below 1 along the scroll axis would divide by zero in the page size, so the key
    // is then not handled.
    if ((vertical ? cellWidth : cellHeight) < 1)
        return false;
    const juce::ScopedValueSetter<CellTableModel::SelectionCause> user(changeCause,
                                                                       CellTableModel::SelectionCause::User);

    // Example: horizontal with one column, a viewport 200 high and cells 40 high give a page of 5
    // cells.
    const int page =
        vertical ? (viewport->getWidth() / cellWidth) * rows : (viewport->getHeight() / cellHeight) * columns;
    const int last = lastCellSelected;
    const auto mods = key.getModifiers();
    // Shift extends only when there is a selected anchor to extend from.
    const bool extend = multipleSelection && last >= 0 && mods.isShiftDown();
    const int code = key.getKeyCode();
    // Up and Down step through the cells of a line, Left and Right from line to line. In
    // horizontal orientation with one column (as the picker uses it) both step by one cell.
    const int stepInLine = vertical ? 1 : juce::jmax(1, columns);
    const int stepAcross = vertical ? cellsPerLine : 1;

    // Up clamps at cell 0 and Down at the last cell. With no cells, Down's target is -1, which
    // empties any selection.
    if (code == juce::KeyPress::upKey)
        return moveSelectionWithKey(juce::jmax(last - stepInLine, 0), last - stepInLine, extend);
    if (code == juce::KeyPress::downKey)
        return moveSelectionWithKey(juce::jmin(juce::jmax(last, 0) + stepInLine, totalCells - 1),
                                    last + stepInLine, extend);
    // Left and Right stay on the current cell, rather than clamp, when the step would leave the
    // list.
    if (code == juce::KeyPress::leftKey)
        return moveSelectionWithKey(last - stepAcross < 0 ? last : last - stepAcross, last - stepAcross,
                                    extend);
    if (code == juce::KeyPress::rightKey)
        return moveSelectionWithKey(last + stepAcross > totalCells - 1 ? last : last + stepAcross,
                                    last + stepAcross, extend);
    if (code == juce::KeyPress::pageUpKey)
        return moveSelectionWithKey(juce::jmax(juce::jmax(last, 0) - page, 0), last - page, extend);
    if (code == juce::KeyPress::pageDownKey)
        return moveSelectionWithKey(juce::jmin(juce::jmax(last, 0) + page, totalCells - 1), last + page,
                                    extend);
    if (code == juce::KeyPress::homeKey)
        return moveSelectionWithKey(0, 0, extend);
    if (code == juce::KeyPress::endKey)
        return moveSelectionWithKey(totalCells - 1, totalCells - 1, extend);

    // Delete, Backspace and Return are handled only when lastCellSelected is itself selected, and
    // they are consumed even without a model.
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (!selection.contains(lastCellSelected))
            return false;
        if (model != nullptr)
            model->deleteKeyPressed(lastCellSelected);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (!selection.contains(lastCellSelected))
            return false;
        if (model != nullptr)
            model->returnKeyPressed(lastCellSelected);
        return true;
    }

    // Only the command modifier may be down, so Shift with Command and A is not select-all; mouse
    // buttons are ignored.
    const bool onlyCtrl =
        mods.withoutMouseButtons() == juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    // Both the code 'a' and any code below 256 that AsciiLower turns into 'a' count.
    const bool letterA =
        code == 'a'
        || (code >= 0 && code < 256 && Nelvo::AsciiLower(static_cast<unsigned char>(code)) == 'a');
    if (onlyCtrl && letterA && multipleSelection)
    {
        // Without cells there is nothing to select.
        if (totalCells > 0)
            selectRangeOfCells(0, totalCells - 1);
        return true;
    }
    return false;
}

bool CellTable::keyStateChanged(bool isKeyDown)
{
    using K = juce::KeyPress;
    // Claims key-state changes while a navigation key or Return is held, so those changes are not
    // passed on to other components.
    return isKeyDown
           && (K::isKeyCurrentlyDown(K::upKey) || K::isKeyCurrentlyDown(K::pageUpKey)
               || K::isKeyCurrentlyDown(K::downKey) || K::isKeyCurrentlyDown(K::pageDownKey)
               || K::isKeyCurrentlyDown(K::homeKey) || K::isKeyCurrentlyDown(K::endKey)
               || K::isKeyCurrentlyDown(K::returnKey));
}

// ---- Drag picture ------------------------------------------------------------------------------

juce::Image CellTable::createSnapshotOfCells(const juce::SparseSet<int>& cells, int& imageX, int& imageY)
{
    // The scan starts at the cell at the view's leading edge and walks n + 1 cells. Only cells
    // that currently have a component are drawn.
    const int first = vertical ? getCellContainingPosition(viewport->getX(), 0)
                               : getCellContainingPosition(0, viewport->getY());
    // Example: a 300 by 200 view with 100 by 40 cells gives n = 3 × 5 + 1 = 16. A cell size below
    // 1 falls back to 1 to avoid dividing by zero.
    const int n = cellWidth < 1 || cellHeight < 1
                      ? 1
                      : (viewport->getMaximumVisibleWidth() / cellWidth)
                                * (viewport->getMaximumVisibleHeight() / cellHeight)
                            + 1;

    juce::Rectangle<int> area;
    for (int i = first + n; i >= first; --i)
        if (cells.contains(i))
            if (auto* view = getComponentForCellNumber(i))
                area = area.getUnion(getLocalArea(view, view->getLocalBounds()));

    // Parts outside the table are cut off. imageX and imageY give the image's place in table
    // coordinates and are set even when the area is empty.
    area = area.getIntersection(getLocalBounds());
    imageX = area.getX();
    imageY = area.getY();
    if (area.isEmpty())
        return {};

    // The image starts cleared, so the gaps between cells that are not next to each other stay
    // see-through.
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    for (int i = first + n; i >= first; --i)
    {
        if (!cells.contains(i))
            continue;
        if (auto* view = getComponentForCellNumber(i))
        {
            const auto bounds = getLocalArea(view, view->getLocalBounds());
            juce::Graphics::ScopedSaveState state(g);
            // Each cell is drawn at its offset within the union area, at 60% opacity.
            g.setOrigin(bounds.getPosition() - area.getPosition());
            if (g.reduceClipRegion(view->getLocalBounds()))
            {
                g.beginTransparencyLayer(0.6f);
                view->paintEntireComponent(g, false);
                g.endTransparencyLayer();
            }
        }
    }
    return image;
}
