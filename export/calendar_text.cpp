#include "export/calendar_text.h"

#include <cstdint>
#include <cstdio>

namespace karvel::exporter {

namespace {

constexpr std::int64_t kFirstDay = 1721426;  // 1 January of the year 1, Gregorian
constexpr std::int64_t kLastDay = 5373484;   // 31 December 9999
constexpr std::int32_t kDayMilliseconds = 86400000;

}  // namespace

std::optional<std::string> iso_date_time(const DateStamp& stamp) {
  if (stamp.julian_day < kFirstDay || stamp.julian_day > kLastDay) return std::nullopt;
  if (stamp.milliseconds < 0 || stamp.milliseconds >= kDayMilliseconds) return std::nullopt;
  // The Gregorian date of a Julian day number (Fliegel and Van Flandern).
  const std::int64_t l0 = stamp.julian_day + 68569;
  const std::int64_t n = 4 * l0 / 146097;
  const std::int64_t l1 = l0 - (146097 * n + 3) / 4;
  const std::int64_t i = 4000 * (l1 + 1) / 1461001;
  const std::int64_t l2 = l1 - 1461 * i / 4 + 31;
  const std::int64_t j = 80 * l2 / 2447;
  const std::int64_t day = l2 - 2447 * j / 80;
  const std::int64_t l3 = j / 11;
  const std::int64_t month = j + 2 - 12 * l3;
  const std::int64_t year = 100 * (n - 49) + i + l3;
  const std::int32_t ms = stamp.milliseconds;
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02d:%02d:%02d.%03d", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return std::string(text);
}

}  // namespace karvel::exporter
