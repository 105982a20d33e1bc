#include "check/json_report.h"

#include <gtest/gtest.h>

namespace karvel::check {
namespace {

// Findings are UTF-8 (names decoded by the drawing's code page), and file
// names are any bytes: the output must stay valid JSON, a byte that starts
// no UTF-8 sequence written as U+FFFD, as karvel-export writes file names.
TEST(JsonString, EscapesWhatJsonCannotHoldAndKeepsUtf8) {
  const struct {
    const char* what;
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "WALLS", "\"WALLS\""},
      {"quote and backslash", "A\"B\\C", "\"A\\\"B\\\\C\""},
      {"control characters", std::string("a\nb\tc\x01\x7F", 7), "\"a\\nb\\tc\\u0001\\u007f\""},
      {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 of two and three bytes", "\xC3\xA9t\xE2\x82\xAC", "\"\xC3\xA9t\xE2\x82\xAC\""},
      {"a Latin-1 byte", "caf\xE9", "\"caf\xEF\xBF\xBD\""},
      {"a sequence cut short at the end", "x\xE2\x82", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"an overlong sequence", "\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json) << c.what;
  }
}

}  // namespace
}  // namespace karvel::check
