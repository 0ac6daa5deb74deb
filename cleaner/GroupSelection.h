#pragma once
// Whether a selection of result rows would leave a twin group without any copy.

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

}  // namespace cleaner
