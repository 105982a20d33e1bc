#include "check/json_report.h"

#include <gtest/gtest.h>

namespace karvel::check {
namespace {

// Names in a drawing are in its own code page, and file names are any
// bytes: the output must stay valid JSON and keep every byte's meaning.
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
      {"a Latin-1 byte", "caf\xE9", "\"caf\\u00e9\""},
      {"a sequence cut short at the end", "x\xE2\x82", "\"x\\u00e2\\u0082\""},
      {"an overlong sequence", "\xC0\x80", "\"\\u00c0\\u0080\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json) << c.what;
  }
}

}  // namespace
}  // namespace karvel::check
