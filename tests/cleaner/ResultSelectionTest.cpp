/*
 * Checks the size text and the selection helpers of the result table. Byte counts are shown in B,
 * kB or MB with thousands separators, and a value that falls exactly halfway rounds to the even
 * neighbour. The tests also cover the three status-bar panels built from the rows, a selection
 * vector and a focused row index, moving the selected rows out into a table of their own, and
 * selecting or clearing rows by mask. Every table is built through addRows, so all rows share one
 * folder and differ only in name and size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/FormatSize.h"
#include "cleaner/ResultSelection.h"

using namespace cleaner;

namespace {

// Appends rows "c:\dir\NAME" (native "/drive/dir/NAME") of the given sizes.
void addRows(FoundFileTable& table, const std::vector<std::pair<std::string, std::int64_t>>& rows) {
  // add hands back a reference to the new row, so its size can be set in place.
  FoundRowMaker maker(table);
  for (const auto& [name, size] : rows) maker.add("c:\\dir\\", "/drive/dir", name).size = size;
}

// The unit changes at decimal thresholds, but the divisor is a power of 1024. Below 1,000,000
// bytes the count is shown as it is. Below 1,000,000,000 it is divided by 1024, so 1,000,000 /
// 1024 = 976.56 is shown as 977 kB. From there it is divided by 1,048,576, so 3,000,000,000 gives
// 2,861.02 and is shown as 2,861 MB.
TEST(FormatSizeTest, UnitBoundaries) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {999'999, "999,999 B"},
      {1'000'000, "977 kB"},
      {1'500'000, "1,465 kB"},
      {999'999'999, "976,562 kB"},
      {1'000'000'000, "954 MB"},
      {3'000'000'000, "2,861 MB"},
      {1'048'576LL * 1'000'000, "1,000,000 MB"},
      {1'000'448 + 512, "978 kB"},  // 977.5: halves go to the even neighbour
      {1'001'472 + 512, "978 kB"},  // 978.5
  };
  // Streaming the byte count into the failure message names the case that failed.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSize(bytes), text) << bytes;
}

TEST(FillStatusBarTest, PanelsFromRowsSelectionAndFocus) {
  FoundFileTable table;
  addRows(table, {{"a.tmp", 1'500'000'000}, {"b.tmp", 1'500'000'000}, {"c.tmp", 10}});
  // The third panel shows TotalSize as set here rather than a sum of the rows: 3,000,000,010 /
  // 1,048,576 = 2,861.02, so 2,861 MB. Its count is the current number of rows.
  table.TotalSize = 3'000'000'010.0L;
  std::vector<bool> selected = {true, true, false};

  auto panels = FillStatusBar(table, selected, 2);
  EXPECT_EQ(panels[0], "Soubor: 10 B");
  EXPECT_EQ(panels[1], "Vybraných 2: 2,861 MB");  // summed in 64 bits
  EXPECT_EQ(panels[2], "Celkem 3: 2,861 MB");

  // An empty selection vector counts as nothing selected, and focus -1 leaves the first panel
  // empty.
  panels = FillStatusBar(table, {}, -1);
  EXPECT_EQ(panels[0], "");
  EXPECT_EQ(panels[1], "Vybraných 0: 0 B");
}

// Sparse files may each claim up to 8 EiB (a tmpfs allows it to anyone): sums past what 64
// bits hold stop at the largest size instead of wrapping round to a negative one.
TEST(FillStatusBarTest, SumsOfHugeSparseFilesNeverWrap) {
  // INT64_MAX / 1,048,576 is just under 8,796,093,022,208, so rounding gives the figure asserted
  // below.
  constexpr std::int64_t kLargest = INT64_MAX;
  FoundFileTable table;
  addRows(table, {{"a.img", kLargest}, {"b.img", kLargest}, {"c.img", 1}});
  // This total lies past what 64 bits hold, and the third panel must still show the same capped
  // figure as the selection sum.
  table.TotalSize = 2.0L * kLargest + 1;
  const std::string largest = FormatSize(kLargest);
  ASSERT_EQ(largest, "8,796,093,022,208 MB");

  const auto panels = FillStatusBar(table, {true, true, true}, 0);
  EXPECT_EQ(panels[0], "Soubor: " + largest);
  EXPECT_EQ(panels[1], "Vybraných 3: " + largest);
  EXPECT_EQ(panels[2], "Celkem 3: " + largest);
}

TEST(FillStatusBarTest, RemovedRowTakesItsSizeAlong) {
  FoundFileTable table;
  addRows(table, {{"a", 100}, {"b", 200}, {"c", 300}});
  table.TotalSize = 600;
  std::vector<bool> selected = {true, false, false};

  FoundFileTable runList = TakeSelectedRows(table, selected);
  ASSERT_EQ(runList.rows.size(), 1u);
  EXPECT_EQ(NameOf(runList, runList.rows[0]), "a");
  // With a and its 100 bytes taken out, row 0 is b, so the focused panel reads 200 B. The
  // selection vector has shrunk to the two remaining rows.
  EXPECT_EQ(FillStatusBar(table, selected, 0)[0], "Soubor: 200 B");
  // The total stays what the search reported.
  EXPECT_EQ(FillStatusBar(table, selected, 0)[2], "Celkem 2: 600 B");
}

TEST(TakeSelectedRowsTest, KeepsOrderOfBothParts) {
  FoundFileTable table;
  addRows(table, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}});
  std::vector<bool> selected = {false, true, true, false, true};
  FoundFileTable taken = TakeSelectedRows(table, selected);
  ASSERT_EQ(taken.rows.size(), 3u);
  EXPECT_EQ(
      NameOf(taken, taken.rows[0]) + NameOf(taken, taken.rows[1]) + NameOf(taken, taken.rows[2]),
      "bce");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(NameOf(table, table.rows[0]) + NameOf(table, table.rows[1]), "ad");
  // The selection vector keeps one entry for each remaining row, and every entry is cleared.
  EXPECT_EQ(selected, std::vector<bool>(2, false));
}

// The last argument chooses the direction. true clears matching rows, false sets them. The mask
// matches regardless of case, so z.TMP counts, and the return value is the number of matching rows
// (2), whether or not their state changed.
TEST(SelectByExtTest, SelectsOrExcludesMatchingRowsOnly) {
  FoundFileTable table;
  addRows(table, {{"x.tmp", 1}, {"y.bak", 1}, {"z.TMP", 1}, {"w.txt", 1}});

  std::vector<bool> selected = {true, true, true, false};
  EXPECT_EQ(SelectByExt(table, selected, "*.tmp", true), 2);
  EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false}));

  selected = {false, false, false, true};
  EXPECT_EQ(SelectByExt(table, selected, "*.tmp", false), 2);
  EXPECT_EQ(selected, (std::vector<bool>{true, false, true, true}));
}

// Masks that are empty, blank, or 5000 copies of one character all match nothing. That includes
// the run of asterisks. The selection starts empty and CountSelected must still find zero.
TEST(SelectByExtTest, UnusableMasksSelectNothing) {
  FoundFileTable table;
  addRows(table, {{"x.tmp", 1}, {"readme", 1}});
  for (const std::string& mask : {std::string(), std::string("   "), std::string(5000, 'x'),
                                  std::string(5000, '*'), std::string(5000, ';')}) {
    std::vector<bool> selected;
    EXPECT_EQ(SelectByExt(table, selected, mask, false), 0) << mask.size();
    EXPECT_EQ(CountSelected(table, selected), 0);
  }
}

}  // namespace
