#pragma once

#include <string>
#include <string_view>

namespace jox {

// Date-times are doubles counting days since 1899-12-30 00:00, the time of day as the
// fraction; 0 means that no date is set.
using TDateTime = double;

struct DateParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Throws std::invalid_argument for an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);
DateParts DecodeDateTime(TDateTime dt);  // rounded to the millisecond
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
TDateTime IncMinute(TDateTime dt, long long minutes);
TDateTime IncSecond(TDateTime dt, long long seconds);

// The local date-time of the machine and the machine's offset from UTC in minutes
// (local minus UTC) at a given local date-time.
TDateTime Now();
int LocalUtcOffsetMinutes(TDateTime localDateTime);

// Pattern tokens: yyyy yy mm m dd d hh h nn n ss s zzz; text in '...' or "..." is copied; every
// other character is copied as it stands. An unset date (0) formats like 1899-12-30 00:00.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);

}  // namespace jox
