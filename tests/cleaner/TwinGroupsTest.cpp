// The twin search's first cut: only records whose folded name another record shares go on
// to the sort, each with its own name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/TwinGroups.h"

namespace {

std::vector<std::string> keptNames(const std::vector<std::string>& names) {
  cleaner::TwinFiles files;
  for (std::size_t i = 0; i < names.size(); ++i)
    files.add(static_cast<std::uint32_t>(i), 'C', names[i]);
  cleaner::KeepSharedNames(files);
  std::vector<std::string> kept;
  for (const cleaner::TwinRecord& r : files.records) kept.emplace_back(files.name(r));
  return kept;
}

TEST(KeepSharedNames, KeepsEveryFileWhoseFoldedNameRecursInListOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"only"}, {}},
      {{"a", "b", "c"}, {}},
      // A to Z fold; other bytes, Czech letters among them, do not.
      {{"Read.me", "x", "READ.ME", "read.me"}, {"Read.me", "READ.ME", "read.me"}},
      {{"Příliš", "pŘÍLIŠ", "příliš"}, {"Příliš", "příliš"}},
      // A name that is another's beginning, or differs by a "*", is another name.
      {{"c", "c*", "cc", "c.", "C"}, {"c", "C"}},
      {{"x\xff", "X\xff", "x\xfe"}, {"x\xff", "X\xff"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keptNames(c.names), c.kept) << testing::PrintToString(c.names);
}

TEST(KeepSharedNames, LosesNoTwinAmongManyNames) {
  // Far more names than a hash keeps apart for sure: every file of a shared name stays, and
  // of the unique names only the few whose hash another shares.
  std::vector<std::string> names;
  for (int i = 0; i < 200000; ++i) names.push_back("n" + std::to_string(i));
  for (int i = 0; i < 200000; i += 97) names.push_back("N" + std::to_string(i));
  std::size_t twins = 0, others = 0;
  for (const std::string& name : keptNames(names)) {
    if (std::stoi(name.substr(1)) % 97 == 0)
      ++twins;
    else
      ++others;
  }
  EXPECT_EQ(twins, 2 * ((200000 + 96) / 97));
  EXPECT_LT(others, 200u);
}

TEST(KeepRuns, KeepsTheRunsInPlaceWithTheirNames) {
  // After the sort the records no longer follow the name store: the kept ones still read
  // their own names, and the runs are renumbered to where their records went.
  cleaner::TwinFiles files;
  const std::vector<std::string> names = {"b", "a", "c", "B", "x", "A", "C", "y", "c"};
  for (std::size_t i = 0; i < names.size(); ++i)
    files.add(static_cast<std::uint32_t>(i), 'C', names[i]);
  cleaner::KeepSharedNames(files);
  cleaner::SortTwins(files, false);
  std::vector<cleaner::TwinRun> runs = cleaner::NameRuns(files, false, [] { return false; });
  ASSERT_EQ(runs.size(), 3u);  // a A, b B, c C c
  runs.erase(runs.begin() + 1);
  cleaner::KeepRuns(files, runs);
  ASSERT_EQ(files.size(), 5u);
  std::vector<std::string> kept;
  for (const cleaner::TwinRecord& r : files.records) kept.emplace_back(files.name(r));
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "A", "c", "C", "c"}));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].begin, 0u);
  EXPECT_EQ(runs[0].end, 2u);
  EXPECT_EQ(runs[1].begin, 2u);
  EXPECT_EQ(runs[1].end, 5u);
}

}  // namespace
