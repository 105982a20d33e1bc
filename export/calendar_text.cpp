/*
 * Turns a date stamp into text by way of its calendar form, and gives nothing where there is no
 * calendar time or the year falls outside four digits.
 */
#include "export/calendar_text.h"

#include <cstdio>

namespace karvel::exporter {

std::optional<std::string> iso_date_time(const DateStamp& stamp) {
  const std::optional<CalendarTime> t = stamp.calendar();
  // ISO 8601 as JSON readers take it: years 1 to 9999.
  if (!t || t->year < 1 || t->year > 9999) return std::nullopt;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t->year, t->month, t->day, t->hour, t->minute,
                t->second, t->millisecond);
  return std::string(text);
}

}  // namespace karvel::exporter
