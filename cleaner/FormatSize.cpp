#include "cleaner/FormatSize.h"

#include <cmath>

#include "core/SizeTexts.h"

namespace cleaner {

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
  // Exact halves go to the even neighbour, as every other rounded size text of the program.
  const long double quotient = std::nearbyint(static_cast<long double>(bytes) / divisor);
  std::string text = std::to_string(static_cast<std::int64_t>(quotient));
  core::SetDots(text);
  return text + unit;
}

}  // namespace cleaner
