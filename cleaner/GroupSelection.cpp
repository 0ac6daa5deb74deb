#include "cleaner/GroupSelection.h"

#include <unordered_map>

namespace cleaner {

const char* const kWholeGroupQuestion =
    "Výběr obsahuje všechny kopie některých souborů. Po smazání by nezůstala žádná kopie. "
    "Přejete si i přes to pokračovat ?";

bool SelectionHoldsWholeGroup(const FoundFileTable& table, const std::vector<bool>& selected) {
  // Per group: does it still have a row that stays?
  std::unordered_map<int, bool> keepsACopy;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const int group = table.rows[i].group;
    if (group <= 0) continue;
    const bool isSelected = i < selected.size() && selected[i];
    auto [it, added] = keepsACopy.try_emplace(group, !isSelected);
    if (!added && !isSelected) it->second = true;
  }
  for (const auto& [group, keeps] : keepsACopy)
    if (!keeps) return true;
  return false;
}

namespace {

// Whether `row` replaces `kept` as the row its group keeps; rows come in list order, so an
// equal date never replaces the first row of that date.
bool keepsInstead(const FoundFile& row, const FoundFile& kept, GroupKeep keep) {
  if (keep == GroupKeep::First) return false;
  if (row.hasDate != kept.hasDate) return keep == GroupKeep::Newest ? row.hasDate : !row.hasDate;
  if (!row.hasDate) return false;
  return keep == GroupKeep::Newest ? row.date > kept.date : row.date < kept.date;
}

}  // namespace

std::vector<bool> SelectAllButOnePerGroup(const FoundFileTable& table, GroupKeep keep) {
  std::vector<bool> selected(table.rows.size(), false);
  // Per group: the index of the row it keeps so far.
  std::unordered_map<int, std::size_t> kept;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const FoundFile& row = table.rows[i];
    if (row.group <= 0) continue;
    auto [at, added] = kept.try_emplace(row.group, i);
    selected[i] = !added;
    if (!added && keepsInstead(row, table.rows[at->second], keep)) {
      selected[at->second] = true;
      selected[i] = false;
      at->second = i;
    }
  }
  return selected;
}

}  // namespace cleaner
