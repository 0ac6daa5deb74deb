#include "cleaner/ResultOrder.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cleaner {
namespace {

unsigned char folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Three-way comparison of two texts with A to Z taken as a to z.
int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = folded(a[i]);
    const unsigned char y = folded(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The first sixteen folded bytes of a text as two numbers that order as the text does
// (shorter texts padded with zero bytes), so most comparisons of a sort need no loop.
struct Prefix {
  std::uint64_t high = 0, low = 0;
  auto operator<=>(const Prefix&) const = default;
};

Prefix foldedPrefix(std::string_view text) {
  Prefix prefix;
  for (std::size_t i = 0; i < 16; ++i) {
    std::uint64_t& word = i < 8 ? prefix.high : prefix.low;
    word = (word << 8) | (i < text.size() ? folded(text[i]) : 0u);
  }
  return prefix;
}

// Dense ranks of texts: equal texts (folded) get equal ranks, a greater text a greater one.
// Each text's prefix travels with its index, so the sort reads the texts only on a tie.
std::vector<std::uint64_t> ranksOf(const std::vector<std::string_view>& texts) {
  struct Entry {
    Prefix prefix;
    std::uint32_t index;
  };
  std::vector<Entry> entries(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    entries[i] = {foldedPrefix(texts[i]), static_cast<std::uint32_t>(i)};
  auto compare = [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return compareFolded(texts[a.index], texts[b.index]);
  };
  std::sort(entries.begin(), entries.end(),
            [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
  std::vector<std::uint64_t> ranks(texts.size());
  std::uint64_t rank = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k > 0 && compare(entries[k - 1], entries[k]) != 0) ++rank;
    ranks[entries[k].index] = rank;
  }
  return ranks;
}

std::vector<std::uint64_t> nameKeys(const FoundFileTable& table) {
  std::vector<std::string_view> names(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) names[i] = LeafOf(table, table.rows[i]);
  return ranksOf(names);
}

// Each folder's text is made once, however many rows it holds.
std::vector<std::uint64_t> folderKeys(const FoundFileTable& table) {
  auto folderOf = [](const FoundFile& row) {
    return (static_cast<std::uint64_t>(row.tree) << 32) | row.dir;
  };
  std::vector<std::uint64_t> folders;
  folders.reserve(table.rows.size());
  for (const FoundFile& row : table.rows) folders.push_back(folderOf(row));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  std::vector<std::string> texts(folders.size());
  for (std::size_t f = 0; f < folders.size(); ++f)
    AppendFolderText(table, static_cast<std::uint8_t>(folders[f] >> 32),
                     static_cast<std::uint32_t>(folders[f]), texts[f]);
  const std::vector<std::uint64_t> ranks = ranksOf({texts.begin(), texts.end()});
  std::vector<std::uint64_t> keys(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto at = std::lower_bound(folders.begin(), folders.end(), folderOf(table.rows[i]));
    keys[i] = ranks[static_cast<std::size_t>(at - folders.begin())];
  }
  return keys;
}

// A date as a number that orders as the dates do; 0, below every date, for no date.
std::uint64_t dateKey(const FoundFile& row) {
  if (!row.hasDate) return 0;
  const auto bits = std::bit_cast<std::uint64_t>(row.date);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

// One number per row that orders the rows as the column does.
std::vector<std::uint64_t> columnKeys(const FoundFileTable& table, SortColumn column) {
  if (column == SortColumn::Name) return nameKeys(table);
  if (column == SortColumn::Directory) return folderKeys(table);
  std::vector<std::uint64_t> keys(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const FoundFile& row = table.rows[i];
    switch (column) {
      case SortColumn::Size:
        keys[i] = static_cast<std::uint64_t>(row.size) ^ (std::uint64_t{1} << 63);
        break;
      case SortColumn::Date:
        keys[i] = dateKey(row);
        break;
      default:
        keys[i] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(row.group));
        break;
    }
  }
  return keys;
}

// What a row is sorted by: its group's key and first place, then its own key and place.
struct Place {
  std::uint64_t groupKey;
  std::uint64_t key;
  std::uint32_t groupPlace;
  std::uint32_t place;
};

}  // namespace

std::vector<std::uint32_t> ResultSortOrder(const FoundFileTable& table, SortColumn column,
                                           bool descending) {
  std::vector<std::uint64_t> keys = columnKeys(table, column);
  if (descending)
    for (std::uint64_t& key : keys) key = ~key;

  // Per group: the least key of its rows (that of its first row once sorted) and its first
  // present place.
  struct Group {
    std::uint64_t key;
    std::uint32_t place;
  };
  std::unordered_map<int, Group> groups;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const int group = table.rows[i].group;
    if (group <= 0) continue;
    auto [at, added] = groups.try_emplace(group, Group{keys[i], static_cast<std::uint32_t>(i)});
    if (!added) at->second.key = std::min(at->second.key, keys[i]);
  }

  std::vector<Place> places(table.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto place = static_cast<std::uint32_t>(i);
    Group own{keys[i], place};
    const int group = table.rows[i].group;
    const Group& g = group > 0 ? groups.at(group) : own;
    places[i] = {g.key, keys[i], g.place, place};
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.groupKey != b.groupKey) return a.groupKey < b.groupKey;
    if (a.groupPlace != b.groupPlace) return a.groupPlace < b.groupPlace;
    if (a.key != b.key) return a.key < b.key;
    return a.place < b.place;
  });
  std::vector<std::uint32_t> order(places.size());
  for (std::size_t k = 0; k < places.size(); ++k) order[k] = places[k].place;
  return order;
}

void SortResultRows(FoundFileTable& table, SortColumn column, bool descending,
                    std::vector<bool>& selected, int& focused) {
  std::vector<std::uint32_t> order = ResultSortOrder(table, column, descending);
  std::vector<bool> moved(order.size(), false);
  int newFocused = -1;
  for (std::size_t k = 0; k < order.size(); ++k) {
    moved[k] = order[k] < selected.size() && selected[order[k]];
    if (focused >= 0 && order[k] == static_cast<std::uint32_t>(focused))
      newFocused = static_cast<int>(k);
  }
  selected = std::move(moved);
  focused = newFocused;
  ReorderRows(table.rows, order);
}

}  // namespace cleaner
