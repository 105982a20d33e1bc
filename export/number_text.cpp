#include "export/number_text.h"

#include <charconv>

namespace karvel::exporter {

char* write_double(char* out, double value) {
  // Whole numbers of up to five digits, the most common in drawings (0, 1,
  // grid and sheet sizes), print as to_chars prints them, which is
  // fixed notation: from six digits on its scientific form ("1e+05") can
  // be the shorter. -0 keeps its sign through to_chars.
  if (value > -100000.0 && value < 100000.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value)))
      return std::to_chars(out, out + kNumberTextSize, whole).ptr;
  }
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_integer(char* out, std::int64_t value) {
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_unsigned(char* out, std::uint64_t value) {
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_hex(char* out, std::uint64_t value) {
  char* end = std::to_chars(out, out + kNumberTextSize, value, 16).ptr;
  for (char* c = out; c != end; ++c)
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  return end;
}

}  // namespace karvel::exporter
