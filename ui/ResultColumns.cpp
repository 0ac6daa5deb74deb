#include "ui/ResultColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace {

// Shares of the list's width as made: name, folder, size, date, group. The four first make
// 75 of 77, the rest was left free; the group column takes its share when shown.
constexpr std::array<int, 5> kShares = {18, 30, 14, 13, 9};
constexpr int kFreeShare = 2;

// The row whose text in one column is the widest: the largest size, the highest group, the
// first row with a date (short dates are all about as wide).
std::array<int, 5> widestRows(const cleaner::FoundFileTable& table) {
  std::array<int, 5> rows = {-1, -1, -1, -1, -1};
  std::int64_t largest = -1;
  int highest = 0;
  for (std::size_t i = 0; i < table.rows.size() && i < std::size_t{0x7fffffff}; ++i) {
    const cleaner::FoundFile& row = table.rows[i];
    if (row.size > largest) largest = row.size, rows[2] = static_cast<int>(i);
    if (rows[3] < 0 && row.hasDate) rows[3] = static_cast<int>(i);
    if (row.group > highest) highest = row.group, rows[4] = static_cast<int>(i);
  }
  return rows;
}

}  // namespace

ResultColumnWidths LeastResultColumnWidths(const QTreeView* list,
                                           const cleaner::FoundFileTable& table) {
  ResultColumnWidths widths;
  const std::array<int, 5> rows = widestRows(table);
  const QAbstractItemModel* model = list->model();
  for (int c = 0; c < 5; ++c) {
    int least = list->header()->sectionSizeHint(c);
    if (rows[c] >= 0)
      least = std::max(least, list->sizeHintForIndex(model->index(rows[c], c)).width());
    widths.least[c] = least;
  }
  return widths;
}

void SetResultColumnWidths(QTreeView* list, const ResultColumnWidths& widths, int available,
                           bool proportional) {
  std::array<int, 5> width{};
  int shares = kFreeShare;
  for (int c = 0; c < 5; ++c)
    if (!list->isColumnHidden(c)) shares += kShares[c];
  int total = 0;
  for (int c = 0; c < 5; ++c) {
    if (list->isColumnHidden(c)) continue;
    const int wanted = proportional ? list->width() * kShares[c] / shares : list->columnWidth(c);
    width[c] = std::max(wanted, widths.least[c]);
    total += width[c];
  }
  for (int c : {1, 0}) {
    if (total <= available || list->isColumnHidden(c)) continue;
    const int giving = std::min(total - available, width[c] - widths.least[c]);
    if (giving > 0) width[c] -= giving, total -= giving;
  }
  for (int c = 0; c < 5; ++c)
    if (!list->isColumnHidden(c)) list->setColumnWidth(c, width[c]);
}
