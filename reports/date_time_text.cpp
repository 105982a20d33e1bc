#include "reports/date_time_text.h"

#include <cstdio>

namespace karvel::detail {

std::string date_text(const CalendarDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%ld/%ld/%ld", static_cast<long>(date.month), static_cast<long>(date.day),
                static_cast<long>(date.year));
  return text;
}

std::string time_text(const CalendarDate& date) {
  Duration time;
  time.hours = date.hour;
  time.minutes = date.minute;
  time.seconds = date.second;
  time.milliseconds = date.millisecond;
  return time_text(time);
}

std::string time_text(const Duration& length) {
  // The parts share the sign of the whole: the magnitude's parts are their
  // negations. They are printed as reals without decimals; each is an exact
  // integer, so no rounding of a fraction can change a digit.
  const bool negative = length.negative();
  auto magnitude = [negative](std::int64_t part) { return static_cast<double>(negative ? -part : part); };
  char text[96];
  std::snprintf(text, sizeof text, "%s%04.0lf:%02.0lf:%02.0lf.%03.0lf", negative ? "-" : "", magnitude(length.hours),
                magnitude(length.minutes), magnitude(length.seconds), magnitude(length.milliseconds));
  return text;
}

}  // namespace karvel::detail
