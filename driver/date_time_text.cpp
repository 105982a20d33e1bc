#include "driver/date_time_text.h"

#include <cstdio>

namespace karvel {

std::string date_text(std::int32_t julian_day) {
  // 64-bit arithmetic holds 4 * (jd - 1721119) for every 32-bit day
  // number; C++ division truncates toward zero, as the steps require.
  std::int64_t j = static_cast<std::int64_t>(julian_day) - 1721119;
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
  char text[80];
  std::snprintf(text, sizeof text, "%lld/%lld/%lld", static_cast<long long>(m), static_cast<long long>(d),
                static_cast<long long>(y));
  return text;
}

namespace {

std::string magnitude_text(std::uint64_t milliseconds, const char* sign) {
  // Integer parts, printed as reals without decimals: each is an exact
  // integer, so no rounding of a fraction can change a digit.
  const std::uint64_t s = milliseconds / 1000;
  const double hours = static_cast<double>(s / 3600);
  const double minutes = static_cast<double>((s / 60) % 60);
  const double seconds = static_cast<double>(s % 60);
  const double msecs = static_cast<double>(milliseconds % 1000);
  char text[96];
  std::snprintf(text, sizeof text, "%s%04.0lf:%02.0lf:%02.0lf.%03.0lf", sign, hours, minutes, seconds, msecs);
  return text;
}

}  // namespace

std::string time_text(std::int64_t milliseconds) {
  if (milliseconds >= 0) return magnitude_text(static_cast<std::uint64_t>(milliseconds), "");
  // The magnitude of the most negative count still fits in unsigned.
  return magnitude_text(0 - static_cast<std::uint64_t>(milliseconds), "-");
}

}  // namespace karvel
