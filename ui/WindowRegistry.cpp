/*
 * Keeps named windows in registration order behind QPointer, so lookups return null for destroyed
 * ones.
 */
#include "ui/WindowRegistry.h"

void WindowRegistry::add(const std::string& name, QWidget* window) {
  for (auto& entry : entries_) {
    if (entry.first == name) {
      // A repeated name keeps its first position in the order.
      entry.second = window;
      return;
    }
  }
  entries_.emplace_back(name, window);
}

QWidget* WindowRegistry::find(const std::string& name) const {
  for (const auto& entry : entries_) {
    if (entry.first == name) return entry.second.data();
  }
  return nullptr;
}

std::vector<std::pair<std::string, QWidget*>> WindowRegistry::all() const {
  std::vector<std::pair<std::string, QWidget*>> result;
  for (const auto& entry : entries_) {
    // Entries of destroyed windows stay in the vector but are left out here.
    if (entry.second) result.emplace_back(entry.first, entry.second.data());
  }
  return result;
}
