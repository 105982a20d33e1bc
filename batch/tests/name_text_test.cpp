/*
 * Runs one table of file names through both outputs, line_text() for a printed line and
 * file_members() for JSON. Where a name is not valid UTF-8, U+FFFD loses the byte, so the JSON is
 * expected to add the raw values as "file_bytes": 0xE9 appears there as 233.
 */
#include "batch/name_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "batch/json_writer.h"

namespace karvel::batch {
namespace {

// A file name is any bytes: printed on a line it must stay one line that
// shows its bytes, and in JSON it must stay exact.
TEST(NameText, EveryNameIsOneLineAndExactInJson) {
  // U+0085 is valid UTF-8, so its JSON needs no "file_bytes", yet the line shows its two bytes as
  // escapes.
  const struct {
    const char* what;
    std::string name;
    const char* line;
    const char* json;
  } cases[] = {
      {"plain", "in/a/X.DWG", "in/a/X.DWG", "\"file\":\"in/a/X.DWG\""},
      {"a line break forges no line", "a\nb.dwg: valid", "a\\nb.dwg: valid", "\"file\":\"a\\nb.dwg: valid\""},
      {"carriage return and tab", "a\rb\tc", "a\\rb\\tc", "\"file\":\"a\\rb\\tc\""},
      {"an escape sequence for the terminal", "\x1b[2Jx", "\\x1b[2Jx", "\"file\":\"\\u001b[2Jx\""},
      {"a backslash, doubled so that escapes read back", "a\\nb", "a\\\\nb", "\"file\":\"a\\\\nb\""},
      {"UTF-8 as it is", "caf\xC3\xA9", "caf\xC3\xA9", "\"file\":\"caf\xC3\xA9\""},
      {"a C1 control character", "a\xC2\x85" "b", "a\\xc2\\x85b", "\"file\":\"a\\u0085b\""},
      {"a Latin-1 byte", "caf\xE9", "caf\\xe9", "\"file\":\"caf\xEF\xBF\xBD\",\"file_bytes\":[99,97,102,233]"},
      {"a sequence cut short", "x\xE2\x82", "x\\xe2\\x82",
       "\"file\":\"x\xEF\xBF\xBD\xEF\xBF\xBD\",\"file_bytes\":[120,226,130]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_text(c.name), c.line) << c.what;
    std::ostringstream json;
    {
      // The sink buffers, so it must go out of scope before the stream's text is compared.
      TextSink sink(json);
      JsonWriter w(sink, CodePage::cp437, false);
      w.file_members(c.name);
    }
    EXPECT_EQ(json.str(), c.json) << c.what;
  }
}

}  // namespace
}  // namespace karvel::batch
