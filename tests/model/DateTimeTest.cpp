/*
 * Checks date-times held as day counts: encoding against fixed serials, decoding into calendar
 * fields, formatting, weekdays and minute arithmetic.
 */
#include "model/DateTime.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

// Serial numbers of the day-count representation (days since 1899-12-30), as spreadsheet
// programs show them.
TEST(DateTime, EncodeDateMatchesKnownSerials) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  // January 1 is day 2, February 1 is day 33, and the 28 days of February 1900, not a leap year,
  // lead to 61.
  EXPECT_EQ(EncodeDate(1900, 3, 1), 61.0);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(2019, 1, 1), 43466.0);
  EXPECT_THROW(EncodeDate(2019, 2, 29), std::invalid_argument);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarriesMidnight) {
  DateParts p = DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.millisecond, 999);
  DateParts q = DecodeDateTime(EncodeDate(2024, 3, 1) - 1e-12);
  EXPECT_EQ(q.day, 1);
  EXPECT_EQ(q.hour, 0);
}

TEST(DateTime, FormatAndWeekday) {
  TDateTime dt = EncodeDateTime(2026, 12, 12, 9, 5, 7, 42);
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", dt), "20261212090507");
  // Minutes are "nn", because "mm" is the month; the quoted T is copied as it stands.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd'T'hh:nn:ss.zzz", dt), "2026-12-12T09:05:07.042");
  EXPECT_EQ(FormatDateTime("d/m/yy", dt), "12/12/26");
  EXPECT_EQ(DayOfWeek(dt), 7);  // a Saturday
  // Weekdays count from Sunday as 1 to Saturday as 7, so the number wraps here.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);
  EXPECT_EQ(FormatDateTime("hh:nn", IncMinute(dt, -10)), "08:55");
}

}  // namespace
}  // namespace jox
