// The twin search's first cut: only records whose folded name another record shares go on
// to the sort, each with its own name.

#include <gtest/gtest.h>

#include <map>
#include <random>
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

// The sort and the name runs against a plain count: every name (under the case rule) shared
// by two or more files is exactly one run, of all its files, and no run mixes names. Names
// from a few bytes ("*" and the bytes around it, both cases, a byte above 0x7f), many of them
// long with a common beginning longer than the sort's 8-byte key, up to 255 bytes.
TEST(NameRuns, EachSharedNameIsExactlyOneRun) {
  std::mt19937 random(7);
  const std::string alphabet = ")*+Aa.\xff";
  for (const bool caseSensitive : {false, true}) {
    SCOPED_TRACE(caseSensitive ? "case counts" : "case ignored");
    cleaner::TwinFiles files;
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) {
      const std::size_t tail = random() % 4;
      std::string name = random() % 2 ? std::string(random() % 2 ? 252 : 9, 'p') : "";
      for (std::size_t k = 0; k < tail; ++k) name += alphabet[random() % alphabet.size()];
      if (name.empty()) name = "e";
      names.push_back(name);
      files.add(static_cast<std::uint32_t>(i), 'C', name);
    }
    auto key = [&](std::string name) {
      if (!caseSensitive)
        for (char& c : name)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return name;
    };
    std::map<std::string, std::size_t> count;
    for (const std::string& name : names) ++count[key(name)];
    cleaner::SortTwins(files, caseSensitive);
    const auto runs = cleaner::NameRuns(files, caseSensitive, [] { return false; });
    std::map<std::string, std::size_t> seen;
    for (const cleaner::TwinRun& run : runs) {
      const std::string name = key(std::string(files.name(files.records[run.begin])));
      for (std::size_t i = run.begin; i < run.end; ++i)
        ASSERT_EQ(key(std::string(files.name(files.records[i]))), name);
      ASSERT_EQ(seen.count(name), 0u) << "two runs of one name";
      seen[name] = run.end - run.begin;
    }
    for (const auto& [name, n] : count) {
      if (n < 2) continue;
      EXPECT_EQ(seen[name], n) << name.size() << " bytes";
    }
    for (const auto& [name, n] : seen) EXPECT_GE(count[name], 2u);
  }
}

}  // namespace
