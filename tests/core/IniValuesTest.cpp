/*
 * Tests how text values from an ini file are read: as a whole signed 32-bit integer or the given
 * default, as a boolean based on that number, and how ASCII letters are upper-cased.
 */
#include <gtest/gtest.h>

#include "core/IniValues.h"

namespace {

// A value is either an optional sign with decimal digits, or a "$", "x", "X", "0x" or "0X" prefix
// with hex digits, with nothing else around it. Hex fills 32 bits, so "$FFFFFFFF" is -1. Decimal
// above INT32_MAX, hex wider than 32 bits, and a sign before hex all give the default.
TEST(IniToInt, NumbersAndGarbage) {
  const std::pair<const char*, int> cases[] = {
      {"0", 0},
      {"42", 42},
      {"+7", 7},
      {"-15", -15},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0XfF", 255},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      // not numbers: the default (-99)
      {"", -99},
      {"12abc", -99},
      {" 12", -99},
      {"1.5", -99},
      {"-", -99},
      {"$", -99},
      {"0x", -99},
      {"-$10", -99},
      {"2147483648", -99},
      {"$100000000", -99},
      {"abc", -99},
      {"1 2", -99},
      {"1a", -99},  // hexadecimal digits count only after "$", "x" or "0x"
  };
  for (auto [text, expected] : cases) EXPECT_EQ(core::IniToInt(text, -99), expected) << text;
}

// Any number other than zero is true. Text that is not a number returns the default unchanged, so
// "yes" with a default of true is true.
TEST(IniToBool, AnyNumberButZeroIsTrue) {
  EXPECT_TRUE(core::IniToBool("1", false));
  EXPECT_TRUE(core::IniToBool("-3", false));
  EXPECT_TRUE(core::IniToBool("$10", false));
  EXPECT_FALSE(core::IniToBool("0", true));
  EXPECT_FALSE(core::IniToBool("$0", true));
  EXPECT_TRUE(core::IniToBool("yes", true));
  EXPECT_FALSE(core::IniToBool("true", false));  // not a number: the default
  EXPECT_TRUE(core::IniToBool("", true));
  EXPECT_FALSE(core::IniToBool("1a", false));
}

// Only a to z change, so the two-byte "č" passes through untouched.
TEST(UpperAscii, ChangesOnlyAToZ) { EXPECT_EQ(core::UpperAscii("kb čti/m"), "KB čTI/M"); }

}  // namespace
