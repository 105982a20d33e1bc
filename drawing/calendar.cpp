// Date stamps as calendar values, by the header's own conversion.
#include "format/calendar_date.h"
#include "karvel/header.h"

namespace karvel {
using namespace detail;

std::optional<CalendarTime> DateStamp::calendar() const {
  // Below this day number the conversion gives no Gregorian date, and a
  // time of day outside one day is no time of that day.
  constexpr std::int32_t kFirstDay = 1721120;
  constexpr std::int32_t kDayMilliseconds = 86400000;
  if (julian_day < kFirstDay || milliseconds < 0 || milliseconds >= kDayMilliseconds) return std::nullopt;
  const CalendarDate d = calendar_date(DayTime{julian_day, milliseconds});
  return CalendarTime{d.year, d.month, d.day, d.hour, d.minute, d.second, d.millisecond};
}

}  // namespace karvel
