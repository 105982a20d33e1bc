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
