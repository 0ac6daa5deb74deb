#pragma once
// Whether a selection of result rows would leave a twin group without any copy, and the
// selections by group that never do.

#include <vector>

#include "cleaner/FoundFiles.h"

namespace cleaner {

// True when for some group number (rows with group > 0) every row of that group that is
// still in the table is selected. Rows without a group never count. `selected` may be
// shorter than the rows; missing flags count as not selected.
bool SelectionHoldsWholeGroup(const FoundFileTable& table, const std::vector<bool>& selected);

// The question the delete asks once, before anything is deleted, when the selection holds a
// whole group (caption "Potvrzení", Yes/No, question icon).
extern const char* const kWholeGroupQuestion;

// Which row of each group the selection by group leaves unselected.
enum class GroupKeep {
  Newest,  // the latest date; among rows of that same date the first in list order
  Oldest,  // the earliest date; among rows of that same date the first in list order
  First,   // the first in list order
};

// The selection "Vybrat ve skupinách všechny kromě ...": in every twin group (rows with
// group > 0, wherever they stand in the list) every row but the one `keep` names is
// selected; that one and every row without a group are not. A group of one row keeps it, so
// the selection never holds a whole group. Rows without a date count as older than any
// dated row. One flag per row, in row order.
std::vector<bool> SelectAllButOnePerGroup(const FoundFileTable& table, GroupKeep keep);

}  // namespace cleaner
