#include "batch/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace karvel::batch {

namespace {

// "00" to "99": two digits a step, half the divisions of one at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of n, without a division: for each bit
// length, the digits of its least number in the high half, and in the low
// half what takes the numbers of one more digit over 2^32.
constexpr auto kDigitSteps = [] {
  std::array<std::uint64_t, 32> steps{};
  for (int bits = 0; bits < 32; ++bits) {
    const std::uint64_t least = std::uint64_t{1} << bits, most = (least << 1) - 1;
    std::uint64_t power = 10;
    int digits = 1;
    while (power <= least) power *= 10, ++digits;
    steps[bits] = power <= most ? (std::uint64_t(digits + 1) << 32) - power : std::uint64_t(digits) << 32;
  }
  return steps;
}();

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline int digit_count(std::uint32_t n) {
  const int bits = 31 - std::countl_zero(n | 1);
  return static_cast<int>((n + kDigitSteps[bits]) >> 32);
}

// The last `count` digits of `n`, leading zeros written, at `out`.
inline void write_digits(char* out, std::uint32_t n, int count) {
  char* end = out + count;
  while (end - out >= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (end > out) *--end = static_cast<char>('0' + n % 10);
}

// Offsets, counts, codes and colours all lie below 2^32: their digits two
// at a time, the rest by to_chars.
inline char* unsigned_text(char* out, std::uint64_t value) {
  // Most are of one or two digits (colours, flags, coordinates of a grid).
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
    return out + 2;
  }
  if (value <= UINT32_MAX) {
    const auto n = static_cast<std::uint32_t>(value);
    const int count = digit_count(n);
    write_digits(out, n, count);
    return out + count;
  }
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

// Numbers of few decimals (2.5, 0.2, 12.75), which drawings are full of,
// in fixed notation without the general conversion, where that is what
// to_chars writes: `magnitude` (below 100000) is n / 10^k exactly as the
// double holds it, with k from 1 to 4 as small as it goes, so that no
// shorter text reads back to it; and the fixed form is no longer than the
// scientific, which to_chars would take instead. nullptr where the number
// is not of that kind.
//
// One test at four decimals stands for all four: when n / 10^k reads
// back for some k, the n of four decimals is that n times 10^(4-k) (the
// product is far below the half unit that would round it elsewhere), and
// it divides to the same double; its trailing zeros give the least k.
char* write_short_decimal(char* out, double value, double magnitude) {
  const auto n = static_cast<std::uint32_t>(magnitude * 10000.0 + 0.5);
  if (static_cast<double>(n) / 10000.0 != magnitude) return nullptr;
  std::uint32_t whole = n / 10000, fraction = n % 10000;
  if (fraction == 0) return nullptr;  // a whole number, not ours
  int k = 4;
  while (fraction % 10 == 0) fraction /= 10, --k;
  const int digits = digit_count(n) - (4 - k);  // of n / 10^(4-k)
  const int whole_digits = whole > 0 ? digit_count(whole) : 1;
  const int fixed_length = whole_digits + 1 + k;
  const int scientific_length = digits + (digits > 1 ? 1 : 0) + 4;  // d.ddde-XX
  if (scientific_length < fixed_length) return nullptr;
  if (std::signbit(value)) *out++ = '-';
  out = unsigned_text(out, whole);
  *out++ = '.';
  write_digits(out, fraction, k);  // leading zeros of the fraction written too
  return out + k;
}

// `n` / 10^Decimals, the fraction's trailing zeros left out; the divisor
// a constant, which takes a multiplication instead of a division.
template <int Decimals>
char* scaled_text(char* out, std::uint64_t n) {
  constexpr std::uint64_t kScale = [] {
    std::uint64_t scale = 1;
    for (int i = 0; i < Decimals; ++i) scale *= 10;
    return scale;
  }();
  out = unsigned_text(out, n / kScale);
  auto fraction = static_cast<std::uint32_t>(n % kScale);  // below 10^9
  if (fraction == 0) return out;
  int k = Decimals;
  while (fraction % 10 == 0) fraction /= 10, --k;
  *out++ = '.';
  write_digits(out, fraction, k);  // leading zeros of the fraction written too
  return out + k;
}

}  // namespace

char* write_double(char* out, double value) {
  // Whole numbers of up to five digits, the most common in drawings (0, 1,
  // grid and sheet sizes), print as to_chars prints them, which is
  // fixed notation: from six digits on its scientific form ("1e+05") can
  // be the shorter. -0 keeps its sign through to_chars.
  if (value > -100000.0 && value < 100000.0) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value))) {
      if (whole < 0) *out++ = '-';
      return unsigned_text(out, static_cast<std::uint32_t>(whole < 0 ? -whole : whole));
    }
    if (char* end = write_short_decimal(out, value, std::fabs(value))) return end;
  }
  return std::to_chars(out, out + kNumberTextSize, value).ptr;
}

char* write_unsigned(char* out, std::uint64_t value) { return unsigned_text(out, value); }

char* write_integer(char* out, std::int64_t value) {
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;  // in unsigned arithmetic: the least int64 too
  }
  return unsigned_text(out, magnitude);
}

char* write_short(char* out, double value) {
  const double a = std::fabs(value);
  if (!std::isfinite(value) || a == 0.0) {
    *out = '0';
    return out + 1;
  }
  if (a >= 1e15 || a < 1e-4)
    return std::to_chars(out, out + kNumberTextSize, value, std::chars_format::general, 10).ptr;
  // Whole numbers, the most of a picture's coordinates, are written as
  // they are: scaled and rounded below they would come back the same,
  // the product exact below 10^10.
  if (a < 1e10 && a == std::trunc(a)) {
    if (std::signbit(value)) *out++ = '-';
    return unsigned_text(out, static_cast<std::uint64_t>(a));
  }
  int whole_digits = 1;
  while (whole_digits < 15 && a >= kPowers[whole_digits]) ++whole_digits;
  const int decimals = whole_digits >= 10 ? 0 : (whole_digits == 1 ? 9 : 10 - whole_digits);
  // The scaled value rounded half away from zero, as llround does: its
  // fraction is exact (it is below 2^53 or has none).
  const double scaled = a * kPowers[decimals];
  auto n = static_cast<std::uint64_t>(scaled);
  if (scaled - static_cast<double>(n) >= 0.5) ++n;
  if (std::signbit(value)) *out++ = '-';
  switch (decimals) {
    case 1: return scaled_text<1>(out, n);
    case 2: return scaled_text<2>(out, n);
    case 3: return scaled_text<3>(out, n);
    case 4: return scaled_text<4>(out, n);
    case 5: return scaled_text<5>(out, n);
    case 6: return scaled_text<6>(out, n);
    case 7: return scaled_text<7>(out, n);
    case 8: return scaled_text<8>(out, n);
    case 9: return scaled_text<9>(out, n);
    default: return unsigned_text(out, n);
  }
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

}  // namespace karvel::batch
