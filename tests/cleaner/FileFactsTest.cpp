/*
 * Checks FileFacts' date arithmetic: CivilFromDays turning a count of days since 1970-01-01 into a
 * calendar date, and NoonOfDay(DateTimeOf(t)) keeping the local calendar day of a moment.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "cleaner/FileFacts.h"

using namespace cleaner;

namespace {

TEST(FileFactsTest, CivilFromDaysAcrossLeapRulesAndEpochs) {
  struct Case {
    long long days;
    long long year;
    unsigned month, day;
  };
  // Day -kUnixEpochDay is 1899-12-30. Day 11016 is 30 years of which 7 are leap (10957 days,
  // 2000-01-01) plus 59, which is 2000-02-29; 1900 has no February 29.
  const Case cases[] = {
      {0, 1970, 1, 1},       {-1, 1969, 12, 31},   {-kUnixEpochDay, 1899, 12, 30},
      {11016, 2000, 2, 29},  {-25508, 1900, 3, 1}, {157419, 2400, 12, 31},
      {-135080, 1600, 3, 1},
  };
  for (const Case& c : cases) {
    const CivilDate date = CivilFromDays(c.days);
    EXPECT_EQ(date.year, c.year) << c.days;
    EXPECT_EQ(date.month, c.month) << c.days;
    EXPECT_EQ(date.day, c.day) << c.days;
  }
}

// A moment's table date-time, turned back into a time, shows the same local calendar day at
// noon, also before the table's day 0 (negative date-times round toward the earlier day).
TEST(FileFactsTest, NoonOfDayKeepsTheLocalDateOfATableDateTime) {
  // Each row is year, month, day and hour, with the minute set to 30 below; they include a day
  // before the table's day 0 and hours near midnight.
  const int moments[][4] = {{1899, 12, 29, 10}, {1950, 6, 15, 0},   {1970, 1, 1, 23},
                            {2000, 2, 29, 6},   {2024, 12, 31, 23}, {2040, 3, 1, 1}};
  for (const auto& m : moments) {
    std::tm local{};
    local.tm_year = m[0] - 1900;
    local.tm_mon = m[1] - 1;
    local.tm_mday = m[2];
    local.tm_hour = m[3];
    local.tm_min = 30;
    // -1 lets mktime choose daylight saving time itself, so summer dates are not shifted by an
    // hour.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const std::time_t noon = NoonOfDay(DateTimeOf(when));
    std::tm shown{};
    ASSERT_NE(localtime_r(&noon, &shown), nullptr);
    EXPECT_EQ(shown.tm_year + 1900, m[0]) << m[0] << "-" << m[1] << "-" << m[2];
    EXPECT_EQ(shown.tm_mon + 1, m[1]) << m[0] << "-" << m[1] << "-" << m[2];
    EXPECT_EQ(shown.tm_mday, m[2]) << m[0] << "-" << m[1] << "-" << m[2];
    // The time turned back is expected at noon of the same local day.
    EXPECT_EQ(shown.tm_hour, 12);
  }
}

}  // namespace
