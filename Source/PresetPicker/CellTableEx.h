/*
 * Ties a CellTable to a vector of database records of one type, acting as its model, drop target
 * and container listener. Each record type gets its table settings from a specialisation of
 * CellTableExSettings. Each model event first goes to a hook inherited from CellTableExBase, and
 * the listeners hear of it only when the hook returns false; listeners are called through
 * Nelvo::CallListenersLastToFirst. The hover, the current item and the drop target are rows that
 * change only the painting of their views. Around a container refill, the Before calls store the
 * IDs of the selected records and the After calls select those records again in their new rows.
 */
#pragma once

#include "CDbAuthor.h"
#include "CDbBank.h"
#include "CDbPreset.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "CellTable.h"
#include "CellTableExBase.h"
#include "ICellTableExDragAndDropTargetListener.h"
#include "ICellTableExListener.h"
#include "IDbContainerRegularListener.h"
#include "ListenerList.h"
#include "SRating.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The table settings of each record type: orientation, columns, whole cells only, selection on
// the press.
template <typename T>
struct CellTableExSettings;
template <>
struct CellTableExSettings<Nelvo::CDbTagGroup>
{
    static constexpr bool vertical = true, wholeCellsOnly = false, selectOnMouseDown = true;
    static constexpr int columns = 2;
};
template <>
struct CellTableExSettings<Nelvo::CDbTag>
{
    static constexpr bool vertical = true, wholeCellsOnly = false, selectOnMouseDown = true;
    static constexpr int columns = 2;
};
template <>
struct CellTableExSettings<Nelvo::CDbAuthor>
{
    static constexpr bool vertical = false, wholeCellsOnly = false, selectOnMouseDown = true;
    static constexpr int columns = 1;
};
template <>
struct CellTableExSettings<Nelvo::CDbBank>
{
    static constexpr bool vertical = false, wholeCellsOnly = false, selectOnMouseDown = true;
    static constexpr int columns = 1;
};
template <>
struct CellTableExSettings<Nelvo::SRating>
{
    static constexpr bool vertical = true, wholeCellsOnly = false, selectOnMouseDown = true;
    static constexpr int columns = 3;
};
template <>
struct CellTableExSettings<Nelvo::CDbPreset>
{
    // Presets fill whole cells in 4 columns and select on release, so a press on a multiple
    // selection keeps it for a drag.
    static constexpr bool vertical = true, wholeCellsOnly = true, selectOnMouseDown = false;
    static constexpr int columns = 4;
};

// A cell table over a vector of database records of one type, and its model: it paints each cell
// by state (normal, selected, current item, under the mouse), turns clicks, keys and selection
// changes into calls to its listeners (after its hooks), takes drops on its cells and keeps its
// selection on the same records (by ID) while a database container refills the rows.
template <typename T>
class CellTableEx : public CellTableExBase,
                    public CellTableModel,
                    public juce::DragAndDropTarget,
                    public Nelvo::IDbContainerRegularListener<T>
{
public:
    using DropTarget = std::pair<std::size_t, juce::DragAndDropTarget::SourceDetails>;

    // rows: the records shown (owned elsewhere, typically a container's rows), or null for an
    // own, empty vector. initialSelection and currentItem are row numbers.
    CellTableEx(const juce::String& name, std::vector<T>* rows,
                const std::set<std::uint64_t>& initialSelection, const std::optional<std::uint64_t>& current)
        : CellTableExBase(name),
          records(rows != nullptr ? rows : &ownRecords),
          table(name + "Table", this)
    {
        // A row number, not a record ID.
        if (current.has_value())
            currentItem = static_cast<std::size_t>(*current);

        using Settings = CellTableExSettings<T>;
        // setVertical clears the column count, so setColumnCount comes after it.
        table.setVertical(Settings::vertical);
        table.setWholeCellsOnly(Settings::wholeCellsOnly);
        table.setMultipleSelectionEnabled(true);
        table.setDeselectLoneSelection(true);
        table.setSelectOnMouseDown(Settings::selectOnMouseDown);
        // A release outside the pressed cell cancels the selection that was waiting for it.
        table.setSelectOnMouseUpOutsideCell(false);
        table.setColumnCount(Settings::columns);

        juce::SparseSet<int> cells;
        // Rows at or above INT_MAX cannot be cells, so they are skipped; for the rest, row + 1
        // cannot overflow.
        for (const auto row : initialSelection)
            if (row < static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                cells.addRange({static_cast<int>(row), static_cast<int>(row) + 1});
        // No notification at construction.
        table.setSelectedCells(cells, juce::dontSendNotification);

        addAndMakeVisible(table);
        // true also delivers moves inside the cell views, which is what mouseMove needs for the
        // hover.
        table.addMouseListener(this, true);
    }

    ~CellTableEx() override
    {
        dropTarget.reset();
        listeners.clear();
        dragAndDropTargetListeners.clear();
        table.removeMouseListener(this);
    }

    CellTable& getTable() noexcept { return table; }
    std::vector<T>& getRecords() noexcept { return *records; }
    // Shows other records (null: the table's own, empty vector); the caller updates the content.
    void setRecords(std::vector<T>* rows) noexcept { records = rows != nullptr ? rows : &ownRecords; }

    void addListener(ICellTableExListener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(ICellTableExListener* listener) { listeners.removeAllInstancesOf(listener); }
    void addDragAndDropTargetListener(ICellTableExDragAndDropTargetListener* listener)
    {
        dragAndDropTargetListeners.addIfNotAlreadyThere(listener);
    }
    void removeDragAndDropTargetListener(ICellTableExDragAndDropTargetListener* listener)
    {
        dragAndDropTargetListeners.removeAllInstancesOf(listener);
    }

    // The row painted as the current item (for the presets table: the preset loaded in the
    // wrapped plug-in).
    void setCurrentItem(std::optional<std::size_t> row)
    {
        const auto previous = currentItem;
        currentItem = row;
        // Only the views of the old and new rows are repainted, and only when they differ.
        if (previous != row)
        {
            repaintRow(previous);
            repaintRow(row);
        }
    }
    std::optional<std::size_t> getCurrentItem() const noexcept { return currentItem; }
    std::optional<std::size_t> getHoveredCell() const noexcept { return hoveredCell; }
    // For an owner that refreshes the table itself.
    void clearHoveredCell() { setHoveredCell(std::nullopt); }
    const std::optional<DropTarget>& getDropTarget() const noexcept { return dropTarget; }

    bool isValidRow(int cell) const noexcept
    {
        // Checked against the records themselves, which can differ from the table's count until
        // updateContent runs.
        return cell >= 0 && static_cast<std::size_t>(cell) < records->size();
    }

    // ---- juce::Component -------------------------------------------------------------------

    void resized() override { table.setBounds(getLocalBounds()); }

    void mouseMove(const juce::MouseEvent& event) override
    {
        if (!table.isEnabled())
            return;
        // The event may come from any cell view, so its position is converted to table coordinates
        // first.
        const auto position = event.getEventRelativeTo(&table).getPosition();
        const int cell = table.getCellContainingPosition(position.x, position.y);
        if (isValidRow(cell))
        {
            if (hoveredCell != static_cast<std::size_t>(cell))
                setHoveredCell(static_cast<std::size_t>(cell));
        }
        else if (hoveredCell.has_value())
        {
            setHoveredCell(std::nullopt);
        }
    }

    void mouseExit(const juce::MouseEvent& event) override
    {
        // Leaving one cell view for the next clears the hover; the next move sets it again.
        if (table.isEnabled() && event.eventComponent != &table.getViewport() && hoveredCell.has_value())
            setHoveredCell(std::nullopt);
    }

    // ---- CellTableModel --------------------------------------------------------------------

    int getNumCells() override
    {
        // Clamped to INT_MAX, since the table counts in int.
        return static_cast<int>(juce::jmin(records->size(), std::size_t(std::numeric_limits<int>::max())));
    }

    void paintCell(int cell, juce::Graphics& g, int width, int height, bool selected) override
    {
        // The grid line between cells: the bottom pixel row and the right pixel column.
        g.setColour(table.findColour(juce::ListBox::outlineColourId));
        // Drawn before the row check, so views without a record also show the grid.
        g.fillRect(0, height - 1, width, 1);
        g.fillRect(width - 1, 0, 1, height);
        if (!isValidRow(cell))
            return;

        const auto row = static_cast<std::size_t>(cell);
        // The current item comes before the selected state, and hover darkens or lightens either
        // one. Example: a hovered, selected row gets the selected colour contrasted by 0.3.
        juce::Colour colour = currentItem == row ? getCurrentCellBackgroundColour(cell)
                              : selected         ? getSelectedCellBackgroundColour(cell)
                                                 : getCellBackgroundColour(cell);
        if (hoveredCell == row)
            colour = colour.contrasting(0.3f);
        g.setColour(colour);
        // One pixel smaller, so the grid lines stay visible.
        g.fillRect(0, 0, width - 1, height - 1);

        if (dropTarget.has_value() && dropTarget->first == row)
        {
            SDropTargetPaintInfo info;
            info.width = width;
            info.height = height;
            info.cell = cell;
            info.mousePosition = table.getMouseXYRelative();
            info.details = dropTarget->second;
            // The hook paints first; if it does not, the listeners may set painted; failing both,
            // a 2 px orange frame marks the cell.
            if (!handlePaintDropTarget(g, info))
            {
                bool painted = false;
                Nelvo::CallListenersLastToFirst(dragAndDropTargetListeners,
                                                [&](ICellTableExDragAndDropTargetListener& l)
                                                { l.cellTableExPaintDropTarget(this, g, info, painted); });
                if (!painted)
                {
                    g.setColour(juce::Colour(0xffffa500));
                    g.drawRect(0, 0, width - 1, height - 1, 2);
                }
            }
        }

        // A subclass such as BanksChooser draws the content; when it returns false, the record's
        // ToString is drawn as UTF-8 text.
        if (!paintCellContent(g, cell, width, height, selected))
        {
            g.setFont(12.0f);
            g.setColour(table.findColour(juce::ListBox::textColourId));
            g.drawText(juce::String::fromUTF8((*records)[row].ToString().c_str()), 2, 0, width - 4, height,
                       juce::Justification::centredLeft, true);
        }
    }

    void cellClicked(int cell, const juce::MouseEvent& event) override
    {
        if (!isValidRow(cell))
            return;
        // A right click without a drag opens the popup for the cell; CellComponent has already
        // left the selection untouched.
        if (event.mods.isRightButtonDown() && !event.mouseWasDraggedSinceMouseDown())
        {
            tellListeners([&](ICellTableExListener& l) { l.cellTableExPopup(this, cell, event); });
            return;
        }
        if (!handleCellClicked(cell, event))
            tellListeners([&](ICellTableExListener& l) { l.cellTableExCellClicked(this, cell, event); });
    }

    void cellDoubleClicked(int cell, const juce::MouseEvent& event) override
    {
        if (isValidRow(cell) && !handleCellDoubleClicked(cell, event))
            tellListeners([&](ICellTableExListener& l)
                          { l.cellTableExCellDoubleClicked(this, cell, event); });
    }

    void backgroundClicked(const juce::MouseEvent& event) override
    {
        // A right click on the background asks for the popup with cell -1.
        if (event.mods.isRightButtonDown() && !event.mouseWasDraggedSinceMouseDown() && isEnabled())
            tellListeners([&](ICellTableExListener& l) { l.cellTableExPopup(this, -1, event); });
    }

    void selectedCellsChanged(int last, SelectionCause cause) override
    {
        // A last cell of -1, or one past the records, becomes nullopt.
        const auto row = rowOrNothing(last);
        tellListeners([&](ICellTableExListener& l) { l.cellTableExSelectionChanged(this, row, cause); });
    }

    void deleteKeyPressed(int last) override
    {
        const auto row = rowOrNothing(last);
        if (!handleDeleteKeyPressed(row))
            tellListeners([&](ICellTableExListener& l) { l.cellTableExDeleteKeyPressed(this, row); });
    }

    void returnKeyPressed(int last) override
    {
        const auto row = rowOrNothing(last);
        if (!handleReturnKeyPressed(row))
            tellListeners([&](ICellTableExListener& l) { l.cellTableExReturnKeyPressed(this, row); });
    }

    juce::var getDragSourceDescription(const juce::SparseSet<int>& cells) override
    {
        // Ranges are turned into a set of rows, with negative starts clamped to 0.
        std::set<std::size_t> rows;
        for (int i = 0; i < cells.getNumRanges(); ++i)
        {
            const auto range = cells.getRange(i);
            for (int cell = juce::jmax(0, range.getStart()); cell < range.getEnd(); ++cell)
                rows.insert(static_cast<std::size_t>(cell));
        }
        return getDragSourceDescriptionForCells(rows);
    }

    juce::MouseCursor getMouseCursorForCell(int cell) override
    {
        if (dropTarget.has_value() && isValidRow(cell) && dropTarget->first == static_cast<std::size_t>(cell))
            return juce::MouseCursor::CopyingCursor;
        return juce::MouseCursor::NormalCursor;
    }

    // ---- juce::DragAndDropTarget -------------------------------------------------------------

    bool isInterestedInDragSource(const SourceDetails& details) override
    {
        // The cell comes from the current mouse position, not from the details.
        const auto mouse = table.getLocalPoint(nullptr, juce::Desktop::getMousePosition());
        int cell = -1;
        if (mouse.x >= 0 && mouse.y >= 0)
            cell = table.getCellContainingPosition(mouse.x, mouse.y);
        if (!isValidRow(cell))
            cell = -1;

        bool handled = false;
        // If the hook does not set handled, the listeners decide, starting from false.
        bool answer = handleIsInterestedInDragSource(cell, details, handled);
        if (!handled)
        {
            answer = false;
            Nelvo::CallListenersLastToFirst(
                dragAndDropTargetListeners, [&](ICellTableExDragAndDropTargetListener& l)
                { l.cellTableExIsInterestedInDragSource(this, cell, details, answer); });
        }

        // A request at (0, 0) only asks for the answer; the ones with the real position mark the
        // cell under the drag.
        if (answer && cell >= 0 && details.localPosition != juce::Point<int>())
            setDropTarget(DropTarget(static_cast<std::size_t>(cell), details));
        else
            setDropTarget(std::nullopt);
        // The answer holds even when the drag is at (0, 0) and no cell was marked.
        return answer;
    }

    void itemDragEnter(const SourceDetails& details) override
    {
        if (!handleItemDragEnter(details))
            Nelvo::CallListenersLastToFirst(dragAndDropTargetListeners,
                                            [&](ICellTableExDragAndDropTargetListener& l)
                                            { l.cellTableExItemDragEnter(this, details); });
    }

    void itemDragExit(const SourceDetails& details) override
    {
        // The mark is cleared first, so it is gone whichever handler takes the exit.
        setDropTarget(std::nullopt);
        if (!handleItemDragExit(details))
            Nelvo::CallListenersLastToFirst(dragAndDropTargetListeners,
                                            [&](ICellTableExDragAndDropTargetListener& l)
                                            { l.cellTableExItemDragExit(this, details); });
    }

    void itemDropped(const SourceDetails& details) override
    {
        setDropTarget(std::nullopt);
        int cell = -1;
        // A drop at (0, 0) is taken to have no position and goes to cell -1.
        if (details.localPosition != juce::Point<int>())
            cell = table.getCellContainingPosition(details.localPosition.x, details.localPosition.y);
        if (!isValidRow(cell))
            cell = -1;
        if (!handleItemDropped(cell, details))
            Nelvo::CallListenersLastToFirst(dragAndDropTargetListeners,
                                            [&](ICellTableExDragAndDropTargetListener& l)
                                            { l.cellTableExItemDropped(this, cell, details); });
    }

    // ---- Nelvo::IDbContainerRegularListener ------------------------------------------------

    void BeforeListFilled(const std::string&, std::set<long long>& ids) override { rememberSelection(ids); }
    // Each After call selects again the IDs that its Before call stored from the selection.
    void AfterListFilled(const std::string&, const std::set<long long>& ids) override { reselect(ids); }
    void BeforeItemAdded(const T&, std::set<long long>& ids) override { rememberSelection(ids); }
    void AfterItemAdded(const T&, const std::set<long long>& ids) override { reselect(ids); }
    void BeforeItemRemoved(const T&, std::set<long long>& ids) override { rememberSelection(ids); }
    void AfterItemRemoved(const T&, const std::set<long long>& ids) override { reselect(ids); }
    void BeforeItemModified(const T&, const T&, std::uint64_t) override {}

    void AfterItemModified(const T&, const T& previousItem, std::uint64_t index) override
    {
        // An index inside the rows is repainted directly; otherwise the row is searched for by the
        // old record's ID.
        if (index < records->size())
        {
            repaintRow(static_cast<std::size_t>(index));
            return;
        }
        for (std::size_t row = 0; row < records->size(); ++row)
        {
            if ((*records)[row].ID == previousItem.ID)
            {
                repaintRow(row);
                return;
            }
        }
    }

protected:
    // Used when no vector is given, so records always points somewhere.
    std::vector<T> ownRecords;
    std::vector<T>* records;
    CellTable table;
    // May point past the rows; it then simply matches no cell.
    std::optional<std::size_t> currentItem;
    std::optional<std::size_t> hoveredCell;
    juce::Array<ICellTableExListener*> listeners;
    juce::Array<ICellTableExDragAndDropTargetListener*> dragAndDropTargetListeners;
    std::optional<DropTarget> dropTarget;

    void repaintRow(std::optional<std::size_t> row)
    {
        // Rows at or above INT_MAX have no cell.
        if (!row.has_value() || *row >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return;
        // Only a row that is in view has a view to repaint.
        if (auto* view = table.getComponentForCellNumber(static_cast<int>(*row)))
            view->repaint();
    }

private:
    template <typename Fn>
    void tellListeners(Fn&& fn)
    {
        Nelvo::CallListenersLastToFirst(listeners, fn);
    }

    std::optional<int> rowOrNothing(int cell) const
    {
        return isValidRow(cell) ? std::optional<int>(cell) : std::nullopt;
    }

    void setHoveredCell(std::optional<std::size_t> row)
    {
        // The old row is repainted without the hover, then the new row with it.
        repaintRow(hoveredCell);
        hoveredCell = row;
        repaintRow(hoveredCell);
    }

    void setDropTarget(std::optional<DropTarget> target)
    {
        // Clearing the old target resets its cursor and repaints it before the new one is set.
        if (dropTarget.has_value())
        {
            const auto row = dropTarget->first;
            if (row < static_cast<std::size_t>(std::numeric_limits<int>::max()))
                if (auto* view = table.getComponentForCellNumber(static_cast<int>(row)))
                    view->setMouseCursor(juce::MouseCursor::NormalCursor);
            dropTarget.reset();
            repaintRow(row);
        }
        // A target beyond the records is dropped, so the table ends up with no target.
        if (target.has_value() && target->first < records->size())
        {
            if (auto* view = table.getComponentForCellNumber(static_cast<int>(target->first)))
                view->setMouseCursor(juce::MouseCursor::CopyingCursor);
            dropTarget = std::move(target);
            repaintRow(dropTarget->first);
        }
    }

    // The IDs of the records at the selected cells (cells beyond the rows are skipped).
    void rememberSelection(std::set<long long>& ids) const
    {
        ids.clear();
        const auto cells = table.getSelectedCells();
        for (int i = 0; i < cells.getNumRanges(); ++i)
        {
            const auto range = cells.getRange(i);
            // Stops at the first cell without a record.
            for (int cell = juce::jmax(0, range.getStart()); cell < range.getEnd() && isValidRow(cell);
                 ++cell)
                ids.insert((*records)[static_cast<std::size_t>(cell)].ID);
        }
    }

    // After a refill: the new row count, then the rows of the remembered IDs selected again. The
    // listeners hear of the selection also when it did not change. They may refill the same
    // container again from that call; nothing here runs after it.
    void reselect(const std::set<long long>& ids)
    {
        // The rows move during a refill, so the hover is cleared.
        hoveredCell.reset();
        // Emptied before updateContent so that trimming the selection to the new count sends no
        // notification on its own.
        table.setSelectedCells({}, juce::dontSendNotification);
        table.updateContent();
        table.repaint();

        juce::SparseSet<int> cells;
        std::size_t found = 0;
        const auto rowCount = static_cast<std::size_t>(getNumCells());
        // The search stops once every ID is found; IDs no longer in the rows stay unselected.
        // Example: IDs {7, 12}, with 12 now at row 0 and 7 at row 5, select cells 0 and 5.
        for (std::size_t row = 0; row < rowCount && found < ids.size(); ++row)
        {
            if (ids.count((*records)[row].ID) != 0)
            {
                cells.addRange({static_cast<int>(row), static_cast<int>(row) + 1});
                ++found;
            }
        }
        // With sendNotification the listeners hear of the new selection as a change made by the
        // program.
        table.setSelectedCells(cells, juce::sendNotification);
    }
};
