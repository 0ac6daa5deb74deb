#pragma once
// Size and date of one file (FileSizeOf, FileDateOf) and the date-time value of the
// found-file table.

#include <cstdint>
#include <ctime>
#include <string>

namespace cleaner {

// Days since 1899-12-30, the fraction being the time of day, of a moment taken in local time
// with the two-second resolution of file dates (odd seconds are rounded down).
double DateTimeOf(std::time_t when);

// Size in bytes of the file itself (a symbolic link is measured as the link); 0 when the path
// no longer exists.
std::int64_t FileSizeOf(const std::string& realPath);

// Last-modification date-time of the file itself (see DateTimeOf); 0 when the path no longer
// exists.
double FileDateOf(const std::string& realPath);

}  // namespace cleaner
