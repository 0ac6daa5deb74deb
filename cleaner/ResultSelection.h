#pragma once
// What the result list computes from its rows and its selection, free of any window: the
// three status-bar texts, the selection by a typed mask, and taking the selected rows out
// of the list to form the run list of a delete or move. The window keeps the selection as
// one flag per row (same order as FoundFileTable::rows) and the focused row as an index.

#include <array>
#include <string>
#include <vector>

#include "cleaner/FoundFiles.h"

namespace cleaner {

// The three status-bar panels:
//  [0] "Soubor: " + FormatSize of the focused row's size; empty when no row has the focus
//      (focused < 0 or past the last row);
//  [1] "Vybraných " + count of selected rows + ": " + FormatSize of their summed sizes;
//  [2] "Celkem " + count of rows + ": " + FormatSize of TotalSize as the search reported it.
// `selected` may be shorter than the rows; missing flags count as not selected. A sum (or
// total) beyond the largest 64-bit size shows that size, never a negative one.
std::array<std::string, 3> FillStatusBar(const FoundFileTable& table,
                                         const std::vector<bool>& selected, int focused);

// Selection by the mask typed into the mask prompt: every row whose file name (the list's
// first column) matches `mask` by MatchFileMask becomes selected, or unselected when
// `exclude` ("Vyloučit tuto masku") is set; other rows keep their state. `selected` is
// resized to the row count first. Returns how many rows matched. An empty or blank mask
// matches no row.
int SelectByExt(const FoundFileTable& table, std::vector<bool>& selected, const std::string& mask,
                bool exclude);

// Number of set flags (over the rows that exist).
int CountSelected(const FoundFileTable& table, const std::vector<bool>& selected);

// Removes every selected row from the table, keeping the order of the rest, and returns the
// removed rows in list order, in a table that shares the texts of `table`: the run list of a
// delete or move. `selected` is cleared to the remaining rows (none selected). TotalSize
// stays as the search reported it.
FoundFileTable TakeSelectedRows(FoundFileTable& table, std::vector<bool>& selected);

}  // namespace cleaner
