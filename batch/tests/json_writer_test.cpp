#include "batch/json_writer.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace karvel::batch {
namespace {

// A writer that keeps the numbers JSON cannot hold it was given, by key.
class NotingWriter : public JsonWriter {
 public:
  using JsonWriter::JsonWriter;
  std::vector<std::string> notes;

 protected:
  void note_non_finite(std::string_view key, double value) override {
    notes.push_back(std::string(key) + (std::isnan(value) ? " NaN" : value > 0 ? " inf" : " -inf"));
  }
};

// A writer over a string, for one document.
struct Document {
  explicit Document(bool line_breaks = false, CodePage page = CodePage::cp437)
      : sink(out), writer(sink, page, line_breaks) {}
  std::string text() {
    sink.flush();
    return out.str();
  }
  std::ostringstream out;
  TextSink sink;
  NotingWriter writer;
};

std::string as_json_string(std::string_view bytes, CodePage page = CodePage::cp437) {
  Document d(false, page);
  d.writer.text(bytes);
  return d.text();
}

TEST(JsonWriter, StringsAreEscapedAndDecodedFromTheCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    CodePage page;
    std::string json;
  } cases[] = {
      {"plain", "WALLS", CodePage::cp437, R"("WALLS")"},
      {"quote and backslash", "a\"b\\c", CodePage::cp437, R"("a\"b\\c")"},
      {"line breaks and tab", "1\r\n2\t3", CodePage::cp437, R"("1\r\n2\t3")"},
      {"other controls", std::string("\x01\x1F\x7F", 3), CodePage::cp437, R"("\u0001\u001f\u007f")"},
      {"a NUL byte", std::string("a\0b", 3), CodePage::cp437, R"("a\u0000b")"},
      {"437 high bytes", "\x82\xF8", CodePage::cp437, "\"\u00E9\u00B0\""},
      {"the same bytes in 1252", "\x82\xF8", CodePage::cp1252, "\"\u201A\u00F8\""},
      {"1252's undefined byte, a C1 control", "\x81", CodePage::cp1252, R"("\u0081")"},
      {"850", "\x9B", CodePage::cp850, "\"\u00F8\""},
      // Texts are looked at eight bytes at a time: escapes in the second
      // word, at its edges, and after a run of whole plain words.
      {"sixteen plain bytes", "ABCDEFGHIJKLMNOP", CodePage::cp437, R"("ABCDEFGHIJKLMNOP")"},
      {"a quote after eight", "ABCDEFGH\"IJ", CodePage::cp437, R"("ABCDEFGH\"IJ")"},
      {"a backslash ending a word", "ABCDEFGHIJKLMNO\\", CodePage::cp437, R"("ABCDEFGHIJKLMNO\\")"},
      {"a control in the second word", "ABCDEFGHI\x1FJKLMNOPQ", CodePage::cp437, R"("ABCDEFGHI\u001fJKLMNOPQ")"},
      {"DEL in the second word", "ABCDEFGHIJ\x7F", CodePage::cp437, R"("ABCDEFGHIJ\u007f")"},
      {"a high byte in the third word", "ABCDEFGHIJKLMNOPQ\x82", CodePage::cp437, "\"ABCDEFGHIJKLMNOPQ\u00E9\""},
  };
  for (const Case& c : cases) EXPECT_EQ(as_json_string(c.bytes, c.page), c.json) << c.name;
}

TEST(JsonWriter, FileNamesStayUtf8AndInvalidBytesAreReplaced) {
  Document d;
  d.writer.utf8_text("pl\xC3\xA4n/\xC4.dwg\"");
  EXPECT_EQ(d.text(), "\"pl\u00E4n/\uFFFD.dwg\\\"\"");
}

// Texts that are UTF-8 already (file names, karvel-check's findings, names
// decoded by the drawing's code page) and any bytes a file name may hold:
// the output stays valid JSON, a byte that starts no UTF-8 sequence written
// as U+FFFD, controls escaped (C1 ones too, which a terminal may act on).
TEST(JsonWriter, Utf8TextsEscapeWhatJsonCannotHoldAndKeepTheRest) {
  const struct {
    const char* what;
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "WALLS", "\"WALLS\""},
      {"quote and backslash", "A\"B\\C", "\"A\\\"B\\\\C\""},
      {"control characters", std::string("a\nb\tc\x01\x7F", 7), "\"a\\nb\\tc\\u0001\\u007f\""},
      {"a carriage return", "a\r\nb", "\"a\\r\\nb\""},
      {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"a C1 control character", "a\xC2\x85" "b", "\"a\\u0085b\""},
      {"UTF-8 of two and three bytes", "\xC3\xA9t\xE2\x82\xAC", "\"\xC3\xA9t\xE2\x82\xAC\""},
      {"a Latin-1 byte", "caf\xE9", "\"caf\xEF\xBF\xBD\""},
      {"a sequence cut short at the end", "x\xE2\x82", "\"x\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"an overlong sequence", "\xC0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"a surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    Document d;
    d.writer.utf8_text(c.text);
    EXPECT_EQ(d.text(), c.json) << c.what;
  }
}

TEST(JsonWriter, NumbersAreTheShortestTextThatReadsBack) {
  const double values[] = {0.1, 1.0 / 3.0, 1e20, -1e-7, 5e-324, std::numeric_limits<double>::max(), 270.59626274065687};
  for (double value : values) {
    Document d;
    d.writer.number(value);
    const std::string text = d.text();
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  Document d;
  d.writer.begin_array(JsonWriter::Layout::compact);
  d.writer.number(0.1);
  d.writer.number(-0.0);
  d.writer.number(12.0);
  d.writer.integer(-32768);
  d.writer.end_array();
  EXPECT_EQ(d.text(), "[0.1,-0,12,-32768]");
}

// Degrees are what readers expect, but 60 degrees stored as pi/3 prints
// 59.99999999999999: the radians beside them give back the very double.
TEST(JsonWriter, AnglesGoOutInDegreesBesideTheStoredRadians) {
  Document d;
  d.writer.begin_object(JsonWriter::Layout::compact);
  d.writer.member_angle("rotation", std::numbers::pi / 3.0);
  // A name past the room of one reserve of the sink goes out piece by piece.
  const std::string long_name = "angle" + std::string(TextSink::kMaxReserve, 'x');
  d.writer.member_angle(long_name, 0.0);
  d.writer.member_angle("oblique", std::nan(""));
  d.writer.end_object();
  const std::string text = d.text();
  EXPECT_NE(text.find(R"("rotation":59.99999999999999,"rotation_rad":1.0471975511965976)"), std::string::npos)
      << text;
  EXPECT_NE(text.find(",\"" + long_name + "\":0,\"" + long_name + "_rad\":0,"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("oblique":null,"oblique_rad":null})"), std::string::npos) << text;
  // One note for the one field that holds no number.
  EXPECT_EQ(d.writer.notes, std::vector<std::string>{"oblique NaN"});
}

// Angles of 0, the most common, take a shortcut of their own: the text is
// that of any other angle, wherever they stand.
TEST(JsonWriter, ZeroAnglesGoOutAsAnyOther) {
  struct Case {
    const char* name;
    bool line_breaks;
    bool first;
    double radians;
    std::string json;
  } cases[] = {
      {"first on a shared line", false, true, 0.0, R"({"a":0,"a_rad":0,"n":1})"},
      {"after another member", false, false, 0.0, R"({"n":1,"a":0,"a_rad":0,"n":1})"},
      {"-0 keeps its sign", false, false, -0.0, R"({"n":1,"a":-0,"a_rad":-0,"n":1})"},
      {"on lines of their own", true, false, 0.0, "{\n  \"n\": 1,\n  \"a\": 0,\n  \"a_rad\": 0,\n  \"n\": 1\n}"},
  };
  for (const Case& c : cases) {
    Document d(c.line_breaks);
    d.writer.begin_object(c.line_breaks ? JsonWriter::Layout::lines : JsonWriter::Layout::compact);
    if (!c.first) d.writer.member_integer("n", 1);
    d.writer.member_angle("a", c.radians);
    d.writer.member_integer("n", 1);
    d.writer.end_object();
    EXPECT_EQ(d.text(), c.json) << c.name;
  }
}

// Whole numbers take a shortcut past the floating-point conversion; its
// text must be what to_chars gives, for every one it takes and around it.
TEST(NumberText, WholeNumbersPrintAsToCharsPrintsThem) {
  char expected[kNumberTextSize], got[kNumberTextSize];
  for (double value = -100002; value <= 100002; value += 1) {
    for (double v : {value, value + 0.5}) {
      const std::string want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
      ASSERT_EQ(std::string(got, write_double(got, v)), want) << v;
    }
  }
  EXPECT_EQ(std::string(got, write_double(got, -0.0)), "-0");
  EXPECT_EQ(std::string(got, write_double(got, 100000.0)), "1e+05");
}

// So do numbers of a few decimals, which take a shortcut too: every one of
// one to five decimals over a spread of magnitudes, and their neighbours
// one bit away, which must not take it.
TEST(NumberText, DecimalsPrintAsToCharsPrintsThem) {
  char expected[kNumberTextSize], got[kNumberTextSize];
  const auto check = [&](double v) {
    const std::string want(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
    ASSERT_EQ(std::string(got, write_double(got, v)), want) << want;
  };
  for (int decimals = 1; decimals <= 5; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    for (std::int64_t n = -2000000; n <= 2000000; n += (n > -3000 && n < 3000) ? 1 : 997) {
      const double v = static_cast<double>(n) / scale;
      check(v);
      check(std::nextafter(v, 1e9));
      check(std::nextafter(v, -1e9));
    }
  }
  for (double v : {0.1, 0.2, 0.3, 0.7, 1e-4, 1.2e-4, 0.001, 99999.9999, 0.30000000000000004, 89.95437383553924})
    check(v);
}

TEST(JsonWriter, ValuesJsonCannotHoldBecomeNullWithANote) {
  Document d;
  d.writer.begin_object(JsonWriter::Layout::compact);
  d.writer.member("radius", std::nan(""));
  d.writer.member_point("center", Vec3{1.0, std::numeric_limits<double>::infinity(), 3.0});
  d.writer.end_object();
  EXPECT_EQ(d.text(), R"({"radius":null,"center":[1,null,3]})");
  EXPECT_EQ(d.writer.notes, (std::vector<std::string>{"radius NaN", "center inf"}));
}

TEST(JsonWriter, IndentedContainersBreakLinesAndCompactOnesStayOnOne) {
  Document d(true);
  JsonWriter& w = d.writer;
  w.begin_object();
  w.member_text("version", "AC1009");
  w.key("entities");
  w.begin_array();
  w.begin_object(JsonWriter::Layout::compact);
  w.member_text("type", "POLYLINE");
  w.key("vertices");
  w.begin_array();
  w.begin_object(JsonWriter::Layout::compact);
  w.member_point("location", Vec2{1, 2});
  w.end_object();
  w.end_array();
  w.end_object();
  w.begin_object(JsonWriter::Layout::compact);
  w.end_object();
  w.end_array();
  w.key("empty");
  w.begin_array();
  w.end_array();
  w.end_object();
  w.end_document();
  EXPECT_EQ(d.text(),
            "{\n"
            "  \"version\": \"AC1009\",\n"
            "  \"entities\": [\n"
            "    {\"type\":\"POLYLINE\",\"vertices\":[\n"
            "        {\"location\":[1,2]}\n"
            "      ]},\n"
            "    {}\n"
            "  ],\n"
            "  \"empty\": []\n"
            "}\n");
}

TEST(JsonWriter, JsonLinesIsOneLine) {
  Document d(false);
  JsonWriter& w = d.writer;
  w.begin_object();
  w.member_integer("a", 1);
  w.key("b");
  w.begin_array();
  w.boolean(true);
  w.null();
  w.end_array();
  w.end_object();
  w.end_document();
  EXPECT_EQ(d.text(), "{\"a\":1,\"b\":[true,null]}\n");
}

// Pieces that fill the buffer part way, overrun it, and exceed it whole.
TEST(TextSink, EveryPieceArrivesInOrder) {
  std::ostringstream out;
  std::string expected;
  TextSink sink(out);
  for (int i = 0; i < 30000; ++i) {
    sink.put("abc");
    expected += "abc";
  }
  const std::string long_text(200000, 'x');
  sink.put(long_text);
  sink.put('!');
  expected += long_text + "!";
  EXPECT_TRUE(sink.flush());
  EXPECT_EQ(out.str(), expected);
}

TEST(TextSink, AFailedStreamIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  TextSink sink(out);
  sink.put("lost");
  EXPECT_FALSE(sink.flush());
  EXPECT_TRUE(sink.failed());
}

}  // namespace
}  // namespace karvel::batch
