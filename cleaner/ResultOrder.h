#pragma once
// Sorting the result list by one of its columns (a click on a column heading). A search shows
// its rows in its own order first; a sort puts the compact rows themselves in the new order
// (a permutation computed once, then applied in place), so every reader of the table — the
// list, the status bar, the delete and move runs, the export — sees the order shown.

#include <cstdint>
#include <vector>

#include "cleaner/FoundFiles.h"

namespace cleaner {

// The list's columns, in FoundFileModel's numbering.
enum class SortColumn { Name = 0, Directory = 1, Size = 2, Date = 3, Group = 4 };

// The order that sorts the rows of `table` by `column`, from the least value up, or from the
// greatest down when `descending`: order[k] is the index of the row that goes to place k.
// Stable either way: rows equal in the column keep their present order.
// Twin rows (group > 0) keep their groups together: the rows of a group go by the column, and
// the groups by the value of their first row so sorted (groups of equal values keep their
// present order); a row without a group stands as a group of its own.
// Name and folder go by their shown texts with A to Z taken as a to z and other bytes by their
// value; size by bytes; date by date and time, rows without a date before every dated one;
// group by its number. At most 2^31 rows.
std::vector<std::uint32_t> ResultSortOrder(const FoundFileTable& table, SortColumn column,
                                           bool descending);

// Sorts the rows of `table` in place by ResultSortOrder. `selected` (one flag per row; may be
// shorter, missing flags count as not selected) comes back with one flag per row, each flag
// with its row; `focused` (a row index, or -1) becomes the new place of that row.
void SortResultRows(FoundFileTable& table, SortColumn column, bool descending,
                    std::vector<bool>& selected, int& focused);

}  // namespace cleaner
