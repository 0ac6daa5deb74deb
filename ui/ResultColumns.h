#pragma once
// The widths of the result list's columns (FoundFileModel's five). Each column is at least as
// wide as its heading and, for the size, date and group columns, as the widest text of its
// rows, so that no figure is cut; the name and folder columns give way first when the list is
// too narrow for all of them, so that the twin search's group column stays in sight.

#include <array>

#include "cleaner/FoundFiles.h"

class QTreeView;

struct ResultColumnWidths {
  std::array<int, 5> least{};  // per column, in the view's current font
};

// The least widths for the rows of `table` shown in `list` (one pass over the rows).
ResultColumnWidths LeastResultColumnWidths(const QTreeView* list,
                                           const cleaner::FoundFileTable& table);

// Widths for the visible columns of `list`, whose viewport is `available` pixels wide. With
// `proportional` (the "Resize columns" option) the columns share the list's width in the
// proportions the window was made with; otherwise each keeps its width, grown to its least.
// Either way, when the columns are wider than `available` in all, the folder and then the
// name column give way down to their least widths.
void SetResultColumnWidths(QTreeView* list, const ResultColumnWidths& widths, int available,
                           bool proportional);
