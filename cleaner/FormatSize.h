#pragma once

#include <cstdint>
#include <string>

namespace cleaner {

// A byte count as the result list's status bar shows it: up to 999,999 bytes in " B", up to
// 999,999,999 bytes in " kB" (1,024), above that in " MB" (1,048,576); the quotient rounded
// to a whole number (exact halves to the even neighbour) with "," between groups of three digits.
// 1,500,000 reads "1,465 kB"; 1,000,000,000 reads "954 MB".
std::string FormatSize(std::int64_t bytes);

}  // namespace cleaner
