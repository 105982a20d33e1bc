#include "batch/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace karvel::batch {
namespace {

std::string text_of(double v) {
  char text[kNumberTextSize];
  return std::string(text, write_double(text, v));
}

std::string to_chars_text(double v) {
  char text[kNumberTextSize];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// JSON, DXF and the pictures' data attributes write one form: the
// shortest that reads back to the same double, in the notation to_chars
// takes (fixed where it is no longer than the scientific). The sign of
// -0 is kept: the drawing stores it, and it reads back.
TEST(NumberText, TheShortestFormThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},          {-0.0, "-0"},       {1.5, "1.5"},        {-0.25, "-0.25"},
      {0.1, "0.1"},        {12.75, "12.75"},   {99999, "99999"},    {100000, "1e+05"},
      {123456, "123456"},  {1e10, "1e+10"},    {1e20, "1e+20"},     {0.0001, "1e-04"},      {0.001, "0.001"},
      {0.00001, "1e-05"},  {89.95437383553926, "89.95437383553926"},
      {8.044194000000001, "8.044194000000001"},
      // Short decimals: zeros inside the fraction, four decimals, the
      // edges of the fast path, and where the scientific form is shorter.
      {0.05, "0.05"},      {1.0025, "1.0025"}, {-99999.5, "-99999.5"}, {99999.9999, "99999.9999"},
      {0.0005, "5e-04"},   {0.0012, "0.0012"}, {0.00015, "0.00015"},   {1.57, "1.57"},
      {-100000.5, "-100000.5"}, {4294967296.0, "4294967296"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.value), c.text) << c.value;
}

// The fast paths for whole numbers and short decimals write what the
// general conversion writes, so that no output depends on which path a
// number took.
TEST(NumberText, FastPathsAgreeWithTheGeneralConversion) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 200000; ++i) {
    double v = any(random);
    switch (i % 6) {
      case 0: v = std::round(v); break;
      case 1: v = std::round(v * 1000) / 1000; break;
      case 2: v = std::round(v * 10) / 10000; break;
      case 3: v = std::round(v / 10) / 10000; break;    // four decimals, all digits few
      case 4: v = std::round(v / 10) / 10000 + 1e-12; break;  // just past them
      default: {
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
      }
    }
    const std::string text = text_of(v);
    ASSERT_EQ(text, to_chars_text(v)) << v;
    if (!std::isfinite(v)) continue;
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  }
}

std::string short_text(double v) {
  char text[kNumberTextSize];
  return std::string(text, write_short(text, v));
}

// The pictures' coordinates: ten significant digits, no exponent in the
// usual range, no sign for a zero.
TEST(NumberText, ShortForms) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {12.0, "12"},
      {-3.5, "-3.5"},
      {0.2777777777777778, "0.277777778"},
      {6.123233995736766e-17, "6.123233996e-17"},
      {5.001194490, "5.00119449"},
      {123456.7890123, "123456.789"},
      {9999999999.4, "9999999999"},
      {-0.00004, "-4e-05"},
      {2.5e15, "2.5e+15"},
      {0.99999999999, "1"},
      // Whole numbers on both sides of 10^10, where the scaled value
      // stops being exact, and roundings that carry into the whole part.
      {-7.0, "-7"},
      {9999999999.0, "9999999999"},
      {12345678901.0, "12345678901"},
      {999999999999999.0, "999999999999999"},
      {0.0001, "0.0001"},
      {1.0000000005, "1.000000001"},
      {9.9999999996, "10"},
      {-0.00123, "-0.00123"},
      {100.05, "100.05"},
  };
  for (const Case& c : cases) EXPECT_EQ(short_text(c.value), c.text) << c.value;
}

// The short form as its rule reads: the value scaled to its decimals,
// rounded half away from zero by llround, trailing zeros left out.
std::string short_by_rule(double value) {
  const double a = std::fabs(value);
  if (!std::isfinite(value) || a == 0.0) return "0";
  char text[kNumberTextSize];
  if (a >= 1e15 || a < 1e-4)
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr);
  int whole_digits = 1;
  while (whole_digits < 15 && a >= std::pow(10.0, whole_digits)) ++whole_digits;
  int decimals = whole_digits >= 10 ? 0 : (whole_digits == 1 ? 9 : 10 - whole_digits);
  long long n = std::llround(a * std::pow(10.0, decimals));
  while (decimals > 0 && n % 10 == 0) n /= 10, --decimals;
  const std::string sign = value < 0 ? "-" : "";
  if (decimals == 0) return sign + std::to_string(n);
  const long long scale = std::llround(std::pow(10.0, decimals));
  std::string fraction = std::to_string(n % scale);
  while (fraction.size() < std::size_t(decimals)) fraction = "0" + fraction;
  return sign + std::to_string(n / scale) + "." + fraction;
}

// Whole numbers and the rounding take paths of their own: each writes
// what the rule gives, at the halves too.
TEST(NumberText, ShortFormsFollowTheirRule) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  std::uniform_int_distribution<int> powers(-6, 16);
  for (int i = 0; i < 200000; ++i) {
    double v = any(random) * std::pow(10.0, powers(random) - 6);
    switch (i % 5) {
      case 0: v = std::round(v); break;
      case 1: v = (std::round(v * 1e4) + 0.5) / 1e4; break;  // halves at the tenth decimal and about
      case 2: v = std::round(v * 1000) / 1000; break;
      case 3: {
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      default: break;
    }
    ASSERT_EQ(short_text(v), short_by_rule(v)) << v;
  }
}

// Integers take digits two at a time below 2^32 and to_chars beyond; both
// sides of each edge write what to_chars writes.
TEST(NumberText, IntegersAsToCharsWritesThem) {
  const std::int64_t signed_cases[] = {0, 7, 9, 10, 99, 100, 101, 65535, 99999, 100000, 4294967295, 4294967296,
                                       -1, -10, -4294967296, std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t n : signed_cases) {
    char text[kNumberTextSize], expected[kNumberTextSize];
    EXPECT_EQ(std::string(text, write_integer(text, n)),
              std::string(expected, std::to_chars(expected, expected + sizeof expected, n).ptr));
  }
  const std::uint64_t unsigned_cases[] = {0, 1, 1000000000, 4294967295, 4294967296,
                                          std::numeric_limits<std::uint64_t>::max()};
  for (const std::uint64_t n : unsigned_cases) {
    char text[kNumberTextSize], expected[kNumberTextSize];
    EXPECT_EQ(std::string(text, write_unsigned(text, n)),
              std::string(expected, std::to_chars(expected, expected + sizeof expected, n).ptr));
  }
}

}  // namespace
}  // namespace karvel::batch
