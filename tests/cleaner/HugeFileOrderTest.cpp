#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "cleaner/HugeFileOrder.h"

namespace {

using Sizes = std::vector<std::int64_t>;
using Ids = std::vector<std::size_t>;  // files by the order they were found, from 0

// The fast path: style "N largest" when `count` is set, otherwise every file kept in found
// order; then the listing order. Returns the found numbers of the rows, top row first.
Ids FastRows(const Sizes& found, std::size_t count, bool largest) {
  std::vector<std::size_t> slotFile;
  Sizes slotSize;
  if (largest) {
    cleaner::LargestFiles keep(count);
    for (std::size_t i = 0; i < found.size(); ++i) {
      const std::size_t slot = keep.offer(found[i]);
      if (slot == cleaner::LargestFiles::kNotKept) continue;
      if (slot == slotFile.size())
        slotFile.push_back(i), slotSize.push_back(found[i]);
      else
        slotFile[slot] = i, slotSize[slot] = found[i];
    }
  } else {
    for (std::size_t i = 0; i < found.size(); ++i)
      slotFile.push_back(i), slotSize.push_back(found[i]);
  }
  Ids rows;
  for (std::size_t position : cleaner::ListingOrder(slotSize)) rows.push_back(slotFile[position]);
  return rows;
}

// The table, the replacement loop and the selection sort written out as plain loops, the
// way the search was first described; the fast path must give the same rows.
struct Entry {
  std::size_t file;
  std::int64_t size;
};

Ids PlainRows(const Sizes& found, std::size_t count, bool largest) {
  std::vector<Entry> table;
  const std::int64_t none = std::numeric_limits<std::int64_t>::max();
  std::int64_t smallest = none;
  std::size_t smallestIndex = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::int64_t size = found[i];
    if (!largest) {
      table.push_back({i, size});
    } else if (table.size() < count) {
      table.push_back({i, size});
      if (size < smallest) smallest = size, smallestIndex = table.size() - 1;
    } else if (size > smallest) {
      table[smallestIndex] = {i, size};
      smallest = none;
      for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].size < smallest) smallest = table[k].size, smallestIndex = k;
    }
  }
  for (std::size_t n = table.size() - 1; !table.empty() && n >= 1; --n) {
    std::size_t j = 0;
    for (std::size_t k = 1; k <= n; ++k)
      if (table[k].size > table[j].size) j = k;
    std::swap(table[j], table[n]);
  }
  Ids rows;
  for (auto it = table.rbegin(); it != table.rend(); ++it) rows.push_back(it->file);
  return rows;
}

TEST(HugeFileOrder, CasesOfTheReplacementRuleAndTheSort) {
  struct Case {
    const char* what;
    Sizes found;
    std::size_t count;  // 0: every file (styles "above" and "all sorted")
    Ids rows;           // found numbers, top row first
  };
  const Case cases[] = {
      {"three largest of five", {10, 50, 20, 40, 30}, 3, {1, 3, 4}},
      {"7 replaces the first 5", {5, 5, 7}, 2, {2, 1}},
      {"equal sizes a, b, c are listed a, c, b", {4, 4, 4}, 0, {0, 2, 1}},
      {"equal sizes among others", {1, 9, 9, 3, 9}, 0, {1, 4, 2, 3, 0}},
      {"more wanted than found", {0, 8, 3}, 10, {1, 2, 0}},
      {"nothing larger than the smallest kept", {6, 6, 6, 6}, 2, {0, 1}},
      {"one file", {42}, 1, {0}},
      {"nothing found", {}, 5, {}},
      {"sizes beyond 32 bits", {4LL << 30, 5LL << 30, 3LL << 30}, 2, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FastRows(c.found, c.count, c.count != 0), c.rows);
    EXPECT_EQ(PlainRows(c.found, c.count, c.count != 0), c.rows);
  }
}

TEST(HugeFileOrder, SameRowsAsThePlainLoopsOnRandomInputs) {
  std::mt19937_64 rng(1995);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t files = rng() % 60;
    const std::int64_t distinct = 1 + static_cast<std::int64_t>(rng() % 6);  // many ties
    Sizes found(files);
    for (auto& size : found) size = static_cast<std::int64_t>(rng() % distinct);
    const std::size_t count = 1 + rng() % 12;
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(FastRows(found, count, true), PlainRows(found, count, true));
    ASSERT_EQ(FastRows(found, 0, false), PlainRows(found, 0, false));
  }
}

TEST(HugeFileOrder, KeepingNoneKeepsNothing) {
  cleaner::LargestFiles keep(0);
  EXPECT_EQ(keep.offer(100), cleaner::LargestFiles::kNotKept);
  EXPECT_EQ(keep.kept(), 0u);
}

}  // namespace
