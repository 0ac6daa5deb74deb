#pragma once
// Size and date of one file (FileSizeOf, FileDateOf) and the date-time value of the
// found-file table.

#include <cstdint>
#include <ctime>
#include <string>

namespace cleaner {

// Day number of 1970-01-01 in the table's date-time count (day 0 is 1899-12-30).
inline constexpr long long kUnixEpochDay = 25569;

// A date of the proleptic Gregorian calendar.
struct CivilDate {
  long long year = 0;
  unsigned month = 0;  // 1..12
  unsigned day = 0;    // 1..31
};

// The date of a day count since 1970-01-01 (negative counts lie before it).
CivilDate CivilFromDays(long long daysSince1970);

// The local calendar day of a table date-time (the whole days, counted toward minus
// infinity) as a time_t at noon of that day, for the locale's short date text.
std::time_t NoonOfDay(double dateTime);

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
