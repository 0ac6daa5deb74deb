#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/FormatSize.h"
#include "cleaner/ResultSelection.h"

using namespace cleaner;

namespace {

FoundFile row(const std::string& name, std::int64_t size) {
  FoundFile f;
  f.name = name;
  f.directory = "c:\\dir\\";
  f.size = size;
  f.realPath = "/drive/dir/" + name;
  return f;
}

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
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSize(bytes), text) << bytes;
}

TEST(FillStatusBarTest, PanelsFromRowsSelectionAndFocus) {
  FoundFileTable table;
  table.rows = {row("a.tmp", 1'500'000'000), row("b.tmp", 1'500'000'000), row("c.tmp", 10)};
  table.TotalSize = 3'000'000'010.0L;
  std::vector<bool> selected = {true, true, false};

  auto panels = FillStatusBar(table, selected, 2);
  EXPECT_EQ(panels[0], "Soubor: 10 B");
  EXPECT_EQ(panels[1], "Vybraných 2: 2,861 MB");  // summed in 64 bits
  EXPECT_EQ(panels[2], "Celkem 3: 2,861 MB");

  panels = FillStatusBar(table, {}, -1);
  EXPECT_EQ(panels[0], "");
  EXPECT_EQ(panels[1], "Vybraných 0: 0 B");
}

TEST(FillStatusBarTest, RemovedRowTakesItsSizeAlong) {
  FoundFileTable table;
  table.rows = {row("a", 100), row("b", 200), row("c", 300)};
  table.TotalSize = 600;
  std::vector<bool> selected = {true, false, false};

  std::vector<FoundFile> runList = TakeSelectedRows(table, selected);
  ASSERT_EQ(runList.size(), 1u);
  EXPECT_EQ(runList[0].name, "a");
  EXPECT_EQ(FillStatusBar(table, selected, 0)[0], "Soubor: 200 B");
  // The total stays what the search reported.
  EXPECT_EQ(FillStatusBar(table, selected, 0)[2], "Celkem 2: 600 B");
}

TEST(TakeSelectedRowsTest, KeepsOrderOfBothParts) {
  FoundFileTable table;
  for (const char* n : {"a", "b", "c", "d", "e"}) table.rows.push_back(row(n, 1));
  std::vector<bool> selected = {false, true, true, false, true};
  std::vector<FoundFile> taken = TakeSelectedRows(table, selected);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].name + taken[1].name + taken[2].name, "bce");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].name + table.rows[1].name, "ad");
  EXPECT_EQ(selected, std::vector<bool>(2, false));
}

TEST(SelectByExtTest, SelectsOrExcludesMatchingRowsOnly) {
  FoundFileTable table;
  table.rows = {row("x.tmp", 1), row("y.bak", 1), row("z.TMP", 1), row("w.txt", 1)};

  std::vector<bool> selected = {true, true, true, false};
  EXPECT_EQ(SelectByExt(table, selected, "*.tmp", true), 2);
  EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false}));

  selected = {false, false, false, true};
  EXPECT_EQ(SelectByExt(table, selected, "*.tmp", false), 2);
  EXPECT_EQ(selected, (std::vector<bool>{true, false, true, true}));
}

TEST(SelectByExtTest, UnusableMasksSelectNothing) {
  FoundFileTable table;
  table.rows = {row("x.tmp", 1), row("readme", 1)};
  for (const std::string& mask : {std::string(), std::string("   "), std::string(5000, 'x'),
                                  std::string(5000, '*'), std::string(5000, ';')}) {
    std::vector<bool> selected;
    EXPECT_EQ(SelectByExt(table, selected, mask, false), 0) << mask.size();
    EXPECT_EQ(CountSelected(table, selected), 0);
  }
}

}  // namespace
