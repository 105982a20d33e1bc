#pragma once
// The date stamps and timers of the header as calendar values: a stamp
// (Julian day number and milliseconds since midnight) as year, month, day
// and time of day, a timer (days and milliseconds) as hours, minutes,
// seconds and milliseconds.
#include <cstdint>

#include "format/header_variables.h"

namespace karvel::detail {

// A length of time in whole hours, not reduced to days, then minutes,
// seconds and milliseconds. Every part carries the sign of the whole, so a
// negative length (only a damaged drawing holds one) has no positive part.
struct Duration {
  std::int64_t hours = 0;
  std::int32_t minutes = 0, seconds = 0, milliseconds = 0;
  bool negative() const { return hours < 0 || minutes < 0 || seconds < 0 || milliseconds < 0; }
};

// A date stamp in the Gregorian calendar, that of every day, also before
// its introduction in 1582. Year 0 is the year before 1.
struct CalendarDate {
  std::int32_t year = 0, month = 0, day = 0;
  std::int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The date of the stamp's day number and the time of its milliseconds.
// The steps give the Gregorian date from day 1721120 (1 March of the year
// 0) on; below it their truncating divisions give the values they give
// (day 1721119 reads as 1721120, day 0 as month 0, day -1 of -4712), which
// the timer report prints as they come. A time of day outside one day is
// split as it stands, as a Duration would split it (hour 24 and above, or
// negative parts); the date does not move.
CalendarDate calendar_date(const DayTime& stamp);

// A timer's days and milliseconds as one length.
Duration timer_duration(const DayTime& timer);

// A count of milliseconds split into its parts.
Duration split_milliseconds(std::int64_t milliseconds);

}  // namespace karvel::detail
