/*
 * Converts between the table's day-count date-times, calendar dates and time_t, and reads a file's
 * own size and modification date. daysFromCivil and CivilFromDays map dates to and from days since
 * 1970-01-01. kUnixEpochDay shifts those counts onto the table's count. DateTimeOf and NoonOfDay
 * use them to cross between table values and local time.
 */
#include "cleaner/FileFacts.h"

#include <sys/stat.h>

namespace cleaner {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // March-based years put leap day last; 1970-01-01 gives era 4, yoe 369, doy 306, and 719468 -
  // 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

CivilDate CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  CivilDate date;
  date.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  date.year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

std::time_t NoonOfDay(double dateTime) {
  long long days = static_cast<long long>(dateTime);
  // Rounds toward minus infinity: -0.5 gives day -1, not day 0.
  if (dateTime < 0 && static_cast<double>(days) != dateTime) --days;
  const CivilDate date = CivilFromDays(days - kUnixEpochDay);
  std::tm tm{};
  tm.tm_year = static_cast<int>(date.year - 1900);
  tm.tm_mon = static_cast<int>(date.month - 1);
  tm.tm_mday = static_cast<int>(date.day);
  tm.tm_hour = 12;
  // Lets mktime decide whether daylight saving applies on that day.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

double DateTimeOf(std::time_t when) {
  std::tm local{};
  // A moment localtime_r cannot convert yields 0.
  if (!localtime_r(&when, &local)) return 0;
  long long days =
      daysFromCivil(local.tm_year + 1900LL, unsigned(local.tm_mon + 1), unsigned(local.tm_mday)) +
      kUnixEpochDay;
  // Clearing bit 0 rounds odd seconds down: 59 becomes 58.
  int seconds = local.tm_hour * 3600 + local.tm_min * 60 + (local.tm_sec & ~1);
  return static_cast<double>(days) + seconds / 86400.0;
}

std::int64_t FileSizeOf(const std::string& realPath) {
  struct stat st;
  // lstat measures a symbolic link as itself; any failure gives 0.
  if (lstat(realPath.c_str(), &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

double FileDateOf(const std::string& realPath) {
  struct stat st;
  if (lstat(realPath.c_str(), &st) != 0) return 0;
  return DateTimeOf(st.st_mtim.tv_sec);
}

}  // namespace cleaner
