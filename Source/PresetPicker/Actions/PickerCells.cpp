/*
 * Finds the cell table that a typed table holds as a child. Reads that table's selection as a flat
 * list of row numbers.
 */
#include "PickerCells.h"

#include "CellTable.h"
#include "CellTableExBase.h"

CellTable* CellTableOf(CellTableExBase* table)
{
    if (table == nullptr)
        return nullptr;
    for (auto* child : table->getChildren())
        if (auto* cells = dynamic_cast<CellTable*>(child))
            return cells;
    return nullptr;
}

std::vector<std::size_t> SelectedRowsOf(CellTableExBase* table)
{
    std::vector<std::size_t> rows;
    auto* cells = CellTableOf(table);
    if (cells == nullptr)
        return rows;
    const auto selected = cells->getSelectedCells();
    for (int i = 0; i < selected.getNumRanges(); ++i)
    {
        const auto range = selected.getRange(i);
        // Each selected range expands to its rows, with the end excluded and a start below 0
        // clamped. For example, a range from -2 to 3 gives rows 0, 1 and 2.
        for (int cell = juce::jmax(0, range.getStart()); cell < range.getEnd(); ++cell)
            rows.push_back(static_cast<std::size_t>(cell));
    }
    return rows;
}
