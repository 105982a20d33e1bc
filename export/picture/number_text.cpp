/*
 * Turns a double into short decimal text. write_short chooses how many decimals leave about ten
 * significant digits and rounds the value to an integer at that scale; write_scaled then cuts
 * trailing zeros and sets the point. Magnitudes outside the fast range go to std::to_chars. The
 * text gets no terminator: its end is the returned pointer.
 */
#include "export/picture/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace karvel::picture {
namespace {

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t kWholePowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

char* write_unsigned(char* out, std::uint64_t n) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (count) *out++ = digits[--count];
  return out;
}

// `n` / 10^decimals, trailing zeros of the fraction left out.
char* write_scaled(char* out, double value, std::uint64_t n, int decimals) {
  while (decimals > 0 && n % 10 == 0) {
    n /= 10;
    --decimals;
  }
  if (value < 0 && n != 0) *out++ = '-';
  if (decimals == 0) return write_unsigned(out, n);
  const std::uint64_t scale = kWholePowers[decimals];
  out = write_unsigned(out, n / scale);
  *out++ = '.';
  std::uint64_t fraction = n % scale;
  // Filled from the right, so zeros just after the point are kept: 1.05 leaves fraction 5 with two
  // decimals, written as 05.
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + decimals;
}

}  // namespace

char* write_short(char* out, double value) {
  const double a = std::fabs(value);
  if (!std::isfinite(value) || a == 0.0) {
    *out = '0';
    return out + 1;
  }
  if (a >= 1e15 || a < 1e-4)
    return std::to_chars(out, out + kNumberSize, value, std::chars_format::general, 10).ptr;
  int whole_digits = 1;
  while (whole_digits < 15 && a >= kPowers[whole_digits]) ++whole_digits;
  // 123456.7890123 has six whole digits and so four decimals: it rounds to 1234567890, loses one
  // zero and reads 123456.789.
  const int decimals = whole_digits >= 10 ? 0 : (whole_digits == 1 ? 9 : 10 - whole_digits);
  return write_scaled(out, value, static_cast<std::uint64_t>(std::llround(a * kPowers[decimals])), decimals);
}

}  // namespace karvel::picture
