#include "export/number_text.h"

#include <charconv>

namespace karvel::exporter {

namespace {

constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

int digit_count(std::uint64_t n) {
  int count = 1;
  while (n >= 10) n /= 10, ++count;
  return count;
}

// Numbers of few decimals (2.5, 0.2, 12.75), which drawings are full of,
// in fixed notation without the general conversion, where that is what
// to_chars writes: `value` is n / 10^k exactly as the double holds it,
// with k from 1 to 4 as small as it goes and fewer than 15 digits in n, so
// that no shorter text reads back to it; and the fixed form is no longer
// than the scientific, which to_chars would take instead. nullptr where
// the number is not of that kind.
char* write_short_decimal(char* out, double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return nullptr;
  for (int k = 1; k <= 4; ++k) {
    const double scaled = magnitude * kPowers[k];
    const auto n = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(n) / kPowers[k] != magnitude) continue;
    const auto power = static_cast<std::uint64_t>(kPowers[k]);
    const std::uint64_t whole = n / power, fraction = n % power;
    const int digits = digit_count(n);
    const int fixed_length = (whole > 0 ? digit_count(whole) : 1) + 1 + k;
    const int scientific_length = digits + (digits > 1 ? 1 : 0) + 4;  // d.ddde-XX
    if (scientific_length < fixed_length) return nullptr;
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, out + kNumberTextSize, whole).ptr;
    *out++ = '.';
    for (int i = k - 1; i >= 0; --i) out[i] = static_cast<char>('0' + (fraction / static_cast<std::uint64_t>(kPowers[k - 1 - i])) % 10);
    return out + k;
  }
  return nullptr;
}

}  // namespace

char* write_double(char* out, double value) {
  // Whole numbers of up to five digits, the most common in drawings (0, 1,
  // grid and sheet sizes), print as to_chars prints them, which is
  // fixed notation: from six digits on its scientific form ("1e+05") can
  // be the shorter. -0 keeps its sign through to_chars.
  if (value > -100000.0 && value < 100000.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value)))
      return std::to_chars(out, out + kNumberTextSize, whole).ptr;
    if (char* end = write_short_decimal(out, value)) return end;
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

std::string hex_bytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xF]);
  }
  return text;
}

}  // namespace karvel::exporter
