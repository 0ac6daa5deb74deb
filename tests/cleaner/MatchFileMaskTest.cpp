#include <gtest/gtest.h>

#include <string>

#include "cleaner/MatchFileMask.h"

using cleaner::MatchFileMask;
using cleaner::MatchMaskPart;

namespace {

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(MatchFileMaskTest, WholeNames) {
  const MaskCase cases[] = {
      {"autoexec.*", "AUTOEXEC.BAT", true},
      {"autoexec.*", "autoexec.bat", true},
      {"autoexec.*", "AUTOEXEC", false},  // no extension for ".*" to match
      {"*.*", "README", false},
      {"*.*", "readme.txt", true},
      {"*", "readme.txt", false},  // a mask without "." has an empty extension
      {"*", "readme", false},
      {"?????.txt", "readme.txt", false},  // six characters
      {"?????.txt", "rdme.txt", false},    // four characters
      {"?????.txt", "reade.txt", true},
      {"*.gz", "archiv.tar.gz", true},  // only the last extension counts
      {"archiv.*", "archiv.tar.gz", false},
      {"archiv.tar.*", "archiv.tar.gz", true},
      {"*.tmp", "c:\\dir\\x.TMP", true},  // the name is cut after the last "\"
      {"*.tmp", "c:x.tmp", true},
      {"ČTI.mě", "čti.mě", false},  // only A to Z are folded
      {"čti.mě", "čti.mě", true},
      {"*.tmp", ".tmp", false},  // empty base never matches
      {"", "x.tmp", false},
      {"   ", "x.tmp", false},
  };
  for (const MaskCase& c : cases)
    EXPECT_EQ(MatchFileMask(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
}

TEST(MatchFileMaskTest, MaskPartRules) {
  EXPECT_TRUE(MatchMaskPart("a*z", "abc"));  // "*" ends the comparison
  EXPECT_TRUE(MatchMaskPart("ab*", "ab"));   // "*" just past the end still matches
  EXPECT_FALSE(MatchMaskPart("ab?", "ab"));  // "?" needs a character
  EXPECT_FALSE(MatchMaskPart("ab", "abc"));
  EXPECT_FALSE(MatchMaskPart("", ""));
  EXPECT_FALSE(MatchMaskPart("*", ""));
}

TEST(MatchFileMaskTest, HugeMaskIsHandled) {
  const std::string longMask(5000, 'a');
  EXPECT_FALSE(MatchFileMask(longMask, "aaa.txt"));
  EXPECT_FALSE(MatchFileMask(std::string(5000, '.'), "a.b"));
  EXPECT_TRUE(MatchFileMask(std::string(2500, 'a') + ".*", std::string(2500, 'A') + ".x"));
}

}  // namespace
