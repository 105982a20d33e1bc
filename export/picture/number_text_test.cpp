/*
 * Checks write_short against exact texts for zeros, values that are not finite, rounding, and
 * magnitudes on both sides of the fast path.
 */
#include "export/picture/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace karvel::picture {
namespace {

std::string short_text(double v) {
  char text[kNumberSize];
  // The returned end gives the length, since no terminator is written.
  return std::string(text, write_short(text, v));
}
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
  };
  // 0.99999999999 rounds up to 1000000000 at nine decimals, and cutting the zeros leaves 1.
  for (const Case& c : cases) EXPECT_EQ(short_text(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace karvel::picture
