#include <gtest/gtest.h>

#include "platform/AsciiCase.h"

// Only A to Z change: the bytes of a UTF-8 name ("Č" is 0xC4 0x8C) stay as they are.
TEST(AsciiCaseTest, OnlyLettersAToZChangeCase) {
  EXPECT_EQ(platform::LowerAscii("C:\\Dokumenty\\ČTI.TXT [@Z]"), "c:\\dokumenty\\Čti.txt [@z]");
  const std::pair<char, char> letters[] = {{'a', 'A'}, {'z', 'Z'}, {'C', 'C'},
                                           {'1', '1'}, {'`', '`'}, {'{', '{'}};
  for (const auto& [given, expected] : letters)
    EXPECT_EQ(platform::UpperAsciiLetter(given), expected) << given;
}
