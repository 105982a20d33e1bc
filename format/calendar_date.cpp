#include "format/calendar_date.h"

namespace karvel::detail {

Duration split_milliseconds(std::int64_t milliseconds) {
  // C++ division truncates toward zero, so every part takes the sign of
  // the whole.
  const std::int64_t s = milliseconds / 1000;
  Duration d;
  d.hours = s / 3600;
  d.minutes = static_cast<std::int32_t>((s / 60) % 60);
  d.seconds = static_cast<std::int32_t>(s % 60);
  d.milliseconds = static_cast<std::int32_t>(milliseconds % 1000);
  return d;
}

Duration timer_duration(const DayTime& timer) {
  // 64 bits hold any 32-bit day count times 86400000.
  return split_milliseconds(static_cast<std::int64_t>(timer.days) * 86400000 + timer.msecs);
}

CalendarDate calendar_date(const DayTime& stamp) {
  // 64-bit arithmetic holds 4 * (jd - 1721119) for every 32-bit day
  // number, and the division truncates toward zero, as the steps require.
  std::int64_t j = static_cast<std::int64_t>(stamp.days) - 1721119;
  const std::int64_t c = (4 * j - 1) / 146097;
  j = 4 * j - 1 - 146097 * c;
  std::int64_t d = j / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  std::int64_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  std::int64_t y = 100 * c + j;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  // |c| stays below 60000 and j below 100 for any 32-bit day number, so
  // the year fits in 32 bits; month and day are small.
  CalendarDate date;
  date.year = static_cast<std::int32_t>(y);
  date.month = static_cast<std::int32_t>(m);
  date.day = static_cast<std::int32_t>(d);
  const Duration time = split_milliseconds(stamp.msecs);
  date.hour = static_cast<std::int32_t>(time.hours);
  date.minute = time.minutes;
  date.second = time.seconds;
  date.millisecond = time.milliseconds;
  return date;
}

}  // namespace karvel::detail
