/*
 * Computes the result list's status texts, selects rows by a name mask, and splits the selected
 * rows off into their own table. The selection is a vector of flags kept in step with table.rows
 * by index. Reads go through isSelected, so a vector shorter than the rows is never read past its
 * end. SelectByExt and TakeSelectedRows also resize the vector to the row count.
 */
#include "cleaner/ResultSelection.h"

#include <limits>

#include "cleaner/FormatSize.h"
#include "cleaner/MatchFileMask.h"

namespace cleaner {

namespace {

// Bounds check first, so a row past the end of the flag vector counts as not selected instead of
// reading out of range.
bool isSelected(const std::vector<bool>& selected, std::size_t row) {
  return row < selected.size() && selected[row];
}

// A sum of sizes as a size text: sparse files may each claim up to the largest 64-bit size,
// so a sum beyond it stops there instead of wrapping round to a negative number.
std::int64_t cappedSize(long double sum) {
  constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
  return sum >= static_cast<long double>(kLargest) ? kLargest : static_cast<std::int64_t>(sum);
}

}  // namespace

std::array<std::string, 3> FillStatusBar(const FoundFileTable& table,
                                         const std::vector<bool>& selected, int focused) {
  std::array<std::string, 3> panels;
  if (focused >= 0 && static_cast<std::size_t>(focused) < table.rows.size())
    panels[0] = "Soubor: " + FormatSize(table.rows[static_cast<std::size_t>(focused)].size);

  int count = 0;
  // Summed in long double so the total cannot overflow before cappedSize clamps it. For example,
  // two rows near the largest 64-bit size add up to about 2^64, which shows as the largest size.
  long double sum = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (!isSelected(selected, i)) continue;
    ++count;
    sum += static_cast<long double>(table.rows[i].size);
  }
  panels[1] = "Vybraných " + std::to_string(count) + ": " + FormatSize(cappedSize(sum));
  panels[2] = "Celkem " + std::to_string(table.rows.size()) + ": " +
              FormatSize(cappedSize(table.TotalSize));
  return panels;
}

int SelectByExt(const FoundFileTable& table, std::vector<bool>& selected, const std::string& mask,
                bool exclude) {
  // Only the added flags start as false; flags already there keep their values, and a longer
  // vector is cut to the row count.
  selected.resize(table.rows.size(), false);
  int matched = 0;
  std::string name;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    name.clear();
    AppendName(table, table.rows[i], name);
    if (!MatchFileMask(mask, name)) continue;
    // A match counts toward the result even when its flag already had this value.
    selected[i] = !exclude;
    ++matched;
  }
  return matched;
}

int CountSelected(const FoundFileTable& table, const std::vector<bool>& selected) {
  int count = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    if (isSelected(selected, i)) ++count;
  return count;
}

FoundFileTable TakeSelectedRows(FoundFileTable& table, std::vector<bool>& selected) {
  // Starts with the shared texts and no rows.
  FoundFileTable taken = table.sharingTexts();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (isSelected(selected, i))
      taken.rows.push_back(table.rows[i]);
    else
      table.rows[kept++] = table.rows[i];
  }
  table.rows.resize(kept);
  // Every flag is cleared and the size matches the rows that remain.
  selected.assign(table.rows.size(), false);
  return taken;
}

}  // namespace cleaner
