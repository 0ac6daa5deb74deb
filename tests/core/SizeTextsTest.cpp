/*
 * Table-driven checks of the size texts: comma grouping of a number's integer part, byte counts
 * scaled to a unit and rounded half to even, truncated percentages, and the two hex forms of a
 * volume serial.
 */
#include <gtest/gtest.h>

#include "core/SizeTexts.h"

namespace {

using core::SizeUnit;

// Grouping counts from the decimal point, so digits after it stay ungrouped, as in 12.3456, and an
// empty text stays empty.
TEST(SetDots, GroupsTheIntegerPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"1", "1"},
      {"123", "123"},
      {"1234", "1,234"},
      {"123456", "123,456"},
      {"1234567", "1,234,567"},
      {"1234.56", "1,234.56"},
      {"1234567.891", "1,234,567.891"},
      {"12.3456", "12.3456"},
  };
  for (auto [in, out] : cases) {
    std::string text = in;
    core::SetDots(text);
    EXPECT_EQ(text, out) << in;
  }
}

// With 1024 bytes a kilobyte, 1536 is 1.5 and goes to 2, 2560 is 2.5 and also goes to 2, and 3584
// is 3.5 and goes to 4; 1234567890 / 1048576 is about 1177.4, so 1,177.
TEST(FreeFigure, RoundsHalvesToEven) {
  EXPECT_EQ(core::FreeFigure(1536, SizeUnit::KiloBytes), "2");
  EXPECT_EQ(core::FreeFigure(2560, SizeUnit::KiloBytes), "2");
  EXPECT_EQ(core::FreeFigure(3584, SizeUnit::KiloBytes), "4");
  EXPECT_EQ(core::FreeFigure(512, SizeUnit::KiloBytes), "0");  // half a unit
  EXPECT_EQ(core::FreeFigure(513, SizeUnit::KiloBytes), "1");
  EXPECT_EQ(core::FreeFigure(524288, SizeUnit::MegaBytes), "0");
  EXPECT_EQ(core::FreeFigure(0, SizeUnit::MegaBytes), "0");
  EXPECT_EQ(core::FreeFigure(1234567890, SizeUnit::Bytes), "1,234,567,890");
  EXPECT_EQ(core::FreeFigure(1234567890, SizeUnit::MegaBytes), "1,177");
  // Beyond 32 bits: a 64-bit figure.
  EXPECT_EQ(core::FreeFigure(20000000000000.0L, SizeUnit::Bytes), "20,000,000,000,000");
}

// 9997 of 10000 is 99.97 and shows 99; a zero whole gives 0.
TEST(PercentFigure, TruncatesAndNeverDividesByZero) {
  EXPECT_EQ(core::PercentFigure(9997, 10000), "99");
  EXPECT_EQ(core::PercentFigure(45, 100), "45");
  EXPECT_EQ(core::PercentFigure(10000, 10000), "100");
  EXPECT_EQ(core::PercentFigure(5, 0), "0");
}

// The first text keeps all eight hex digits split four and four; the second drops leading zeros
// and ends in a blank, so serial zero leaves only the blank.
TEST(SerialTexts, EightDigitsAndLeadingZerosRemoved) {
  struct Case {
    std::uint32_t serial;
    const char* text;
    const char* hex;
  } cases[] = {
      {0x0A1B2C3D, "0A1B-2C3D", "A1B2C3D "},
      {0x80000000, "8000-0000", "80000000 "},
      {0x00000000, "0000-0000", " "},
      {0xFFFFFFFF, "FFFF-FFFF", "FFFFFFFF "},
  };
  for (const Case& c : cases) {
    std::string text, hex;
    core::SerialTexts(c.serial, text, hex);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(hex, c.hex);
  }
}

}  // namespace
