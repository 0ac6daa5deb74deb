/*
 * Checks how SplitMaskList cuts a semicolon-separated mask text into entries appended to a list.
 * Blanks outside quotes are dropped and blanks inside are kept, while semicolons split even inside
 * quotes. The global QuoteState carries an unclosed quote into the next call, so the fixture
 * clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "cleaner/MaskList.h"
#include "core/CleanGroups.h"

using cleaner::QuoteState;
using cleaner::SplitMaskList;
using List = std::vector<std::string>;

namespace {

class MaskListTest : public ::testing::Test {
 protected:
  void SetUp() override { QuoteState = false; }
  void TearDown() override { QuoteState = false; }
  static List split(const std::string& text) {
    List list;
    SplitMaskList(text, list);
    return list;
  }
};

TEST_F(MaskListTest, FactoryGroupOneGivesNineEntriesWithOrWithoutBlanks) {
  const List expected{"*.bak", "*.tmp", "*.old", "*.swp",     "*.{*",
                      "*.$$$", "*.~*",  "*.bud", "chklist.ms"};
  EXPECT_EQ(split(core::DefaultGroups()[0].IncludeMasks), expected);
  EXPECT_EQ(split("*.bak; *.tmp; *.old; *.swp; *.{*; *.$$$; *.~*; *.bud; chklist.ms "), expected);
}

TEST_F(MaskListTest, SeparatorsAndBlanks) {
  struct Case {
    const char* text;
    List entries;
  } cases[] = {
      {"a;;b", {"a", "", "b"}},   {";a", {"", "a"}}, {"a;", {"a"}}, {"", {}},
      {" a b ; c ", {"ab", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.text), c.entries) << c.text;
}

TEST_F(MaskListTest, AppendsToWhatTheListHolds) {
  List list{"first"};
  SplitMaskList("x;y", list);
  EXPECT_EQ(list, (List{"first", "x", "y"}));
}

TEST_F(MaskListTest, QuotesKeepBlanksAndSemicolonsStillSeparate) {
  EXPECT_EQ(split("\"my file\".txt"), List{"\"my file\".txt"});
  EXPECT_FALSE(QuoteState);
  EXPECT_EQ(split("a b"), List{"ab"});  // back outside: blanks dropped again
  EXPECT_EQ(split("\"a ;b \""), (List{"\"a ", "b \""}));
}

TEST_F(MaskListTest, OddQuoteCarriesTheStateIntoTheNextCall) {
  EXPECT_EQ(split("\"open"), List{"\"open"});
  EXPECT_TRUE(QuoteState);
  EXPECT_EQ(split("a b"), List{"a b"});
  // The quote left open by the previous call keeps the blank in "x y"; the quote then closes, so
  // the blank before z is dropped, giving x y"z.
  EXPECT_EQ(split("x y\" z"), List{"x y\"z"});
  EXPECT_FALSE(QuoteState);
}

}  // namespace
