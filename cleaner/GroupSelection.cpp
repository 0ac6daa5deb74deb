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

}  // namespace cleaner
