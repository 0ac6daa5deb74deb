#include <gtest/gtest.h>

#include "ListingFixture.h"
#include "cleaner/DirectoryMask.h"
#include "support/TempTree.h"

using testsupport::ListNames;
using testsupport::TempTree;
using Names = std::vector<std::string>;

namespace {

// The directory-search rules on a real folder: the rewrite of "*.*", the trailing ".", "?",
// the dot before a wildcard and the star before the last dot.
TEST(DirectoryMask, FindsWhatTheDirectorySearchFinds) {
  TempTree tree;
  for (const char* name : {"..a", "..a.a", ".a", ".a..a", ".a.a", ".aaa", "a", "a..a", "a.a",
                           "a.a.a", "aa", "aaa", "aaaa"})
    tree.file(name);
  tree.folder("aaaaa");  // a directory matching most masks: never listed
  const std::string folder = tree.root().string();
  const Names every{"..a",  "..a.a", ".a",    ".a..a", ".a.a", ".aaa", "a",
                    "a..a", "a.a",   "a.a.a", "aa",    "aaa",  "aaaa"};
  struct Case {
    const char* mask;
    Names finds;
  } cases[] = {
      {"*", every},
      {"*.*", every},
      {"**", every},
      {"*.*.*", every},
      {"*.*.", every},
      {"*.", {"a", "aa", "aaa", "aaaa"}},
      {"*..", {"a", "aa", "aaa", "aaaa"}},
      {"* .", {"a", "aa", "aaa", "aaaa"}},
      {"*. ", every},           // ends in a blank, not a dot
      {"<<", every},            // two typed stars before the last dot match like "*"
      {"aa? ", {"aa", "aaa"}},  // trailing blanks dropped: "?" at the end matches nothing
      {".*", {"..a", "..a.a", ".a", ".a..a", ".a.a", ".aaa"}},
      {"*.a", {"..a", "..a.a", ".a", ".a..a", ".a.a", "a..a", "a.a", "a.a.a"}},
      {"*..*", {"..a", "..a.a", ".a..a", "a..a"}},
      {"a*.", {"a", "aa", "aaa", "aaaa"}},
      {"aa.*", {"aa"}},
      {"aa*.*", {"aa", "aaa", "aaaa"}},
      {"*aa*", {".aaa", "aa", "aaa", "aaaa"}},
      {"?", {"a"}},
      {"?.", {"a"}},
      {"??.", {"a", "aa"}},
      {"?.??.", {".a", "a", "a.a"}},
      {"a?a", {"aaa"}},  // "?" inside a name needs a character
      {"aaa", {"aaa"}},
      {"<", {"a", "aa", "aaa", "aaaa"}},  // typed "<" is the star before the last dot
      {"aa\"", {"aa"}},                   // typed '"' is the dot-or-end
      {"", {}},
      {".", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ListNames(folder, {c.mask}), c.finds) << c.mask;
}

TEST(DirectoryMask, IgnoresCaseOfAccentedLettersToo) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.bak", "X.BAK", true},
      {"čti.mě", "ČTI.MĚ", true},
      {"ČTIMĚ.TXT", "čtimě.txt", true},
      {"žluťoučký.*", "ŽLUŤOUČKÝ.DOC", true},
      {"read*.", "README", true},
      {"read*.", "readme.txt", false},
      {"readme.txt", "README.TXT", true},
      {"*.~*", "a.~b.c", true},
      {"*.{*", "x.{tmp}", true},
      {"*.$$$", "A.$$$", true},
      {"*.bak", "x.bak.old", false},
      {"?????", "rdme", true},  // a "?" at the end matches nothing there
      {"?????.txt", "readme.txt", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cleaner::DirectoryMask(c.mask).matches(c.name), c.matches) << c.mask << " " << c.name;
}

TEST(DirectoryMask, OddMasksFindNothingOrStayHarmless) {
  for (const char* mask : {"a\\b", "dir/*", "\\", "/"})
    EXPECT_TRUE(cleaner::DirectoryMask(mask).findsNothing()) << mask;
  // "[" has no meaning here; a long mask full of stars is linear, not exponential.
  EXPECT_TRUE(cleaner::DirectoryMask("[ab].txt").matches("[ab].txt"));
  EXPECT_FALSE(cleaner::DirectoryMask("[ab].txt").matches("a.txt"));
  std::string stars;
  for (int i = 0; i < 3000; ++i) stars += "*a";
  EXPECT_FALSE(cleaner::DirectoryMask(stars + "b").matches(std::string(200, 'a')));
  // Names and masks that are not UTF-8 compare byte for byte.
  EXPECT_TRUE(
      cleaner::DirectoryMask("\xff*").matches("\xff"
                                              "abc"));
  EXPECT_FALSE(
      cleaner::DirectoryMask("\xfe*").matches("\xff"
                                              "abc"));
  EXPECT_FALSE(cleaner::DirectoryMask("*").matches(""));
}

TEST(DirectoryMask, OneListingCountsEveryIncludeAndNegativeMask) {
  cleaner::MaskSet masks({"*.swp", "*.*", "win386.*"}, {"win386.swp", "*.old"});
  std::u32string scratch;
  auto hits = masks.count("Win386.SWP", scratch);
  EXPECT_EQ(hits.include, 3);
  EXPECT_EQ(hits.negative, 1);
  hits = masks.count("x.old", scratch);
  EXPECT_EQ(hits.include, 1);
  EXPECT_EQ(hits.negative, 1);
}

TEST(DirectoryMask, ASetCountsWhatEachMaskAloneFinds) {
  // The set rejects most names before folding them; every name must still count exactly the
  // masks that find it one by one, for ASCII names and others, in any case.
  const std::vector<std::string> masks = {
      "*.bak", "*.TMP", "thumbs.db", "~*.*",   "*.{*", "*.~*", "*.$$$", "chklist.ms", "*.",
      "*.*",   "a?c",   "*č",        "*Č.txt", "<.x",  "*. ",  "x\"u",  "*ä*"};
  const std::vector<std::string> names = {"a.bak",
                                          "A.BAK",
                                          "x.tmp",
                                          "Thumbs.DB",
                                          "~$doc.docx",
                                          "~x",
                                          "a.{1}",
                                          "b.~1",
                                          "y.$$$",
                                          "ChkList.MS",
                                          "noext",
                                          "noext.",
                                          "abc",
                                          "aBc",
                                          "ABC",
                                          "ač",
                                          "AČ.TXT",
                                          "x.txt",
                                          "kelvin\xe2\x84\xaa",
                                          "\xff.bak",
                                          "x.BAK\xff",
                                          "",
                                          "ä.x",
                                          "Ä",
                                          "x.u",
                                          ".x"};
  for (const std::string& name : names) {
    std::u32string scratch;
    int expected = 0;
    for (const std::string& mask : masks) {
      const bool found = cleaner::DirectoryMask(mask).matches(name);
      EXPECT_EQ(cleaner::MaskSet({mask}, {}).count(name, scratch).include, found)
          << mask << " on " << name;
      expected += found;
    }
    EXPECT_EQ(cleaner::MaskSet(masks, {}).count(name, scratch).include, expected) << name;
    EXPECT_EQ(cleaner::MaskSet({}, masks).count(name, scratch).negative, expected) << name;
  }
}

TEST(DirectoryMask, ASetOfMasksNeedingManyPunctuationCharactersFindsWithEach) {
  // More kinds of required punctuation than the set's quick test keeps apart: each mask
  // must still find its names.
  const std::string characters = "0123456789!#$%&'()+,-;=@[]^_`{}~:|";
  std::vector<std::string> masks;
  for (char c : characters) masks.push_back(std::string("*") + c + "*");
  const cleaner::MaskSet set(masks, {});
  std::u32string scratch;
  for (char c : characters) {
    const std::string name = std::string("a") + c + "b";
    EXPECT_EQ(set.count(name, scratch).include, 1) << name;
  }
  EXPECT_EQ(set.count("ab", scratch).include, 0);
}

}  // namespace
