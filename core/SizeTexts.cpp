/*
 * Formats the drive list's numbers as text. Free space is divided by the unit and rounded. The
 * percentage is truncated. Serial numbers are turned into two hex forms. FreeFigure uses SetDots
 * for its thousands separators.
 */
#include "core/SizeTexts.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace core {

void SetDots(std::string& text) {
  std::size_t dot = text.find('.');
  std::size_t d = dot == std::string::npos ? text.size() : dot;
  // Moves leftwards from the end of the integer part in steps of three. For "1234567", d goes 7,
  // then 4, then 1, inserting at 4 and then at 1.
  while (d > 3) {
    text.insert(d - 3, ",");
    d -= 3;
  }
}

std::string FreeFigure(long double freeBytes, SizeUnit unit) {
  // The enum's value is used directly as the divisor.
  long double units = freeBytes / static_cast<long double>(static_cast<std::uint32_t>(unit));
  // Round to nearest, ties to even, whatever rounding mode someone else left set.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  long double rounded = std::nearbyint(units);
  // Puts the caller's rounding mode back, so other code sees no change.
  std::fesetround(previous);
  const long double limit = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
  std::int64_t whole = 0;
  // NaN gives 0, and results outside the int64 range saturate at its limits instead of overflowing
  // the cast.
  if (std::isnan(rounded))
    whole = 0;
  else if (rounded >= limit)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (rounded <= -limit)
    whole = std::numeric_limits<std::int64_t>::min();
  else
    whole = static_cast<std::int64_t>(rounded);
  std::string text = std::to_string(whole);
  SetDots(text);
  return text;
}

std::string PercentFigure(long double freeBytes, long double totalBytes) {
  // The negated test also sends a NaN total to "0".
  if (!(totalBytes > 0)) return "0";
  long double percent = std::trunc(freeBytes / totalBytes * 100.0L);
  if (std::isnan(percent)) return "0";
  return std::to_string(static_cast<std::int64_t>(percent));
}

void SerialTexts(std::uint32_t serial, std::string& text, std::string& hex) {
  char digits[9];
  // Nine bytes hold the eight hex digits and the terminating NUL. For 0x0A1B2C3D, text becomes
  // "0A1B-2C3D".
  std::snprintf(digits, sizeof digits, "%08X", serial);
  std::string all(digits);
  text = all.substr(0, 4) + "-" + all.substr(4, 4);
  hex = all + " ";
  // For 0, "00000000 " loses its first eight characters and leaves " ".
  hex.erase(0, hex.find_first_not_of('0'));
}

}  // namespace core
