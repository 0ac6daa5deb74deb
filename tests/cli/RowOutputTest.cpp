// The row writers over a table large enough to be written on two threads: every row in its
// place, with its own folder texts, whichever thread made it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/zoderarodev/RowOutput.h"
#include "cleaner/FoundFiles.h"

namespace {

constexpr int kRows = 40000;  // several blocks of rows, in two threads' turns
constexpr int kFolders = 997;

// Some folders hold a tab, a quote and a Czech letter, past the first bytes of their paths.
std::string folderName(int f) {
  return f % 100 == 7 ? "folder number " + std::to_string(f) + "\t\"\u0159"
                      : "dir" + std::to_string(f);
}
// Row i lies in a folder other than its neighbours', as twins do; some names hold a tab.
int folderOf(int i) { return (i * 7919) % kFolders; }
std::string nameOf(int i) { return (i % 1000 == 0 ? "tab\tname" : "file") + std::to_string(i); }

cleaner::FoundFileTable bigTable() {
  cleaner::FoundFileTable table;
  cleaner::FoundRowMaker maker(table);
  for (int i = 0; i < kRows; ++i) {
    const int f = folderOf(i);
    cleaner::FoundFile& row =
        maker.add("D:\\" + folderName(f) + "\\", "/m/" + folderName(f), nameOf(i));
    row.size = i;
    row.group = i / 3 + 1;
  }
  return table;
}

TEST(RowOutput, ManyRowsComeOutInOrderWithTheirOwnFolders) {
  const cleaner::FoundFileTable table = bigTable();
  std::ostringstream tsv, json;
  cli::WriteTsv(tsv, table);
  cli::WriteJson(json, table);

  std::string expectedTsv, expectedJson = "[";
  for (int i = 0; i < kRows; ++i) {
    std::string shownName = nameOf(i), jsonName = nameOf(i);
    if (const auto tab = shownName.find('\t'); tab != std::string::npos) {
      shownName[tab] = '?';
      jsonName.replace(tab, 1, "\\t");
    }
    const std::string folder = folderName(folderOf(i));
    std::string shownFolder = folder, jsonFolder = folder;
    if (const auto tab = folder.find('\t'); tab != std::string::npos) {
      shownFolder[tab] = '?';
      jsonFolder.replace(tab, 2, "\\t\\\"");
    }
    const std::string size = std::to_string(i), group = std::to_string(i / 3 + 1);
    expectedTsv += shownName + "\tD:\\" + shownFolder + "\\\t" + size + "\t\t/m/" + shownFolder +
                   "/" + shownName + "\t" + group + "\n";
    expectedJson += std::string(i == 0 ? "\n  " : ",\n  ") + "{\"name\": \"" + jsonName +
                    "\", \"directory\": \"D:\\\\" + jsonFolder + "\\\\\", \"size\": " + size +
                    ", \"date\": null, \"path\": \"/m/" + jsonFolder + "/" + jsonName +
                    "\", \"group\": " + group + "}";
  }
  expectedJson += "\n]\n";
  // Compared line by line first, so a fault names the row.
  std::istringstream got(tsv.str()), want(expectedTsv);
  std::string gotLine, wantLine;
  for (int i = 0; std::getline(want, wantLine); ++i) {
    ASSERT_TRUE(std::getline(got, gotLine)) << "row " << i << " missing";
    ASSERT_EQ(gotLine, wantLine) << "row " << i;
  }
  EXPECT_EQ(tsv.str(), expectedTsv);
  EXPECT_EQ(json.str(), expectedJson);
}

TEST(RowOutput, AnEmptyTableWritesNoRowsAndAnEmptyArray) {
  const cleaner::FoundFileTable table;
  std::ostringstream tsv, json;
  cli::WriteTsv(tsv, table);
  cli::WriteJson(json, table);
  EXPECT_EQ(tsv.str(), "");
  EXPECT_EQ(json.str(), "[]\n");
}

}  // namespace
