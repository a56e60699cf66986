#pragma once

#include <cstddef>
#include <vector>

class CellTable;
class CellTableExBase;

// The cell table inside a typed table (its child), or null.
CellTable* CellTableOf(CellTableExBase* table);
// The selected rows of a typed table, ascending.
std::vector<std::size_t> SelectedRowsOf(CellTableExBase* table);
