#include "cleaner/FormatSize.h"

#include <cmath>

namespace cleaner {

namespace {

// "1234567" -> "1,234,567"; a leading "-" stays in front.
std::string groupThousands(std::int64_t value) {
  const bool negative = value < 0;
  // Magnitude as unsigned so that the smallest 64-bit value does not overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return negative ? "-" + grouped : grouped;
}

}  // namespace

std::string FormatSize(std::int64_t bytes) {
  const char* unit = " B";
  long double divisor = 1;
  if (bytes > 999'999) {
    unit = " kB";
    divisor = 1024;
  }
  if (bytes > 999'999'999) {
    unit = " MB";
    divisor = 1048576;
  }
  const long double quotient = static_cast<long double>(bytes) / divisor;
  return groupThousands(static_cast<std::int64_t>(std::llround(quotient))) + unit;
}

}  // namespace cleaner
