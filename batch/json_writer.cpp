#include "batch/json_writer.h"

#include "batch/plain_bytes.h"

#include <array>
#include <cmath>
#include <cstring>

namespace karvel::batch {

JsonWriter::JsonWriter(TextSink& sink, CodePage page, bool line_breaks)
    : sink_(sink), page_(page), line_breaks_(line_breaks) {}

void JsonWriter::new_line() {
  char* out = sink_.reserve(TextSink::kMaxReserve);
  *out++ = '\n';
  // Depth is at most kMaxDepth (32): the indent fits the room reserved.
  std::memset(out, ' ', static_cast<std::size_t>(2 * depth_));
  sink_.commit(out + 2 * depth_);
}

void JsonWriter::open(char bracket, Layout layout) {
  before_value();
  sink_.put(bracket);
  // The structure the writers make is shallow; deeper nesting would be a
  // fault of theirs, kept from running past the levels.
  if (depth_ < kMaxDepth) ++depth_;
  levels_[depth_] = Level{true, line_breaks_ && layout == Layout::lines};
}

void JsonWriter::close(char bracket) {
  const Level level = levels_[depth_];
  if (depth_ > 0) --depth_;
  if (level.breaks && !level.first) new_line();
  sink_.put(bracket);
}

void JsonWriter::long_key(std::string_view name, std::string_view suffix) {
  before_value();
  sink_.put('"');
  sink_.put(name);
  sink_.put(suffix);
  sink_.put(levels_[depth_].breaks ? "\": " : "\":");
  after_key_ = true;
  last_key_ = name;
}

void JsonWriter::non_finite(double value) {
  sink_.put("null");
  note_non_finite(last_key_, value);
}

void JsonWriter::point_slowly(const double* values, int count) {
  // before_value() has been called: the array is the value.
  after_key_ = true;
  begin_array(Layout::compact);
  for (int i = 0; i < count; ++i) number(values[i]);
  end_array();
}

namespace {

// Bytes that go out as they are: printable ASCII but for the two that
// JSON escapes.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> table{};
  for (int byte = 0x20; byte < 0x7F; ++byte) table[byte] = byte != '"' && byte != '\\';
  return table;
}();
bool plain(unsigned char byte) { return kPlain[byte]; }

struct PlainJson {
  static std::uint64_t word(std::uint64_t v) {
    using namespace bytes8;
    return any_below(v, 0x20) | (v & kHighs) | any_equal(v, '"') | any_equal(v, '\\') | any_equal(v, 0x7F);
  }
  static bool byte(unsigned char b) { return plain(b); }
};

}  // namespace

// Quotes, backslashes, C0 and C1 controls and DEL as escapes; the rest as
// UTF-8.
void JsonWriter::escaped(char32_t point) {
  static constexpr char kHex[] = "0123456789abcdef";
  char* out = sink_.reserve(8);
  if (point == '"' || point == '\\') {
    *out++ = '\\';
    *out++ = static_cast<char>(point);
  } else if (point == '\n') {
    *out++ = '\\', *out++ = 'n';
  } else if (point == '\r') {
    *out++ = '\\', *out++ = 'r';
  } else if (point == '\t') {
    *out++ = '\\', *out++ = 't';
  } else if (point < 0x20 || (point >= 0x7F && point < 0xA0)) {
    *out++ = '\\', *out++ = 'u', *out++ = '0', *out++ = '0';
    *out++ = kHex[(point >> 4) & 0xF];
    *out++ = kHex[point & 0xF];
  } else {
    out = write_utf8(out, point);
  }
  sink_.commit(out);
}

void JsonWriter::text(std::string_view bytes) {
  before_value();
  std::size_t run = plain_prefix(bytes, PlainJson{});
  // Most texts are short and plain: quoted in one piece.
  if (run == bytes.size() && run <= TextSink::kMaxReserve - 2) {
    char* out = sink_.reserve(TextSink::kMaxReserve);
    *out++ = '"';
    if (run > 0) std::memcpy(out, bytes.data(), run);  // an empty view may hold no pointer
    out += run;
    *out++ = '"';
    sink_.commit(out);
    return;
  }
  sink_.put('"');
  std::size_t i = 0;
  while (true) {
    if (run > i) sink_.put(bytes.substr(i, run - i));
    if (run == bytes.size()) break;
    escaped(code_point(page_, static_cast<unsigned char>(bytes[run])));
    i = run + 1;
    run = i + plain_prefix(bytes.substr(i), PlainJson{});
  }
  sink_.put('"');
}

void JsonWriter::utf8_text(std::string_view text) {
  before_value();
  sink_.put('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of plain bytes goes out in one copy: most texts are one.
    const std::size_t end = i + plain_prefix(text.substr(i), PlainJson{});
    if (end > i) {
      sink_.put(text.substr(i, end - i));
      i = end;
    } else {
      escaped(next_utf8(text, i));
    }
  }
  sink_.put('"');
}

void JsonWriter::file_members(std::string_view name) {
  key("file");
  utf8_text(name);
  if (is_utf8(name)) return;
  key("file_bytes");
  begin_array(Layout::compact);
  for (const char b : name) integer(static_cast<unsigned char>(b));
  end_array();
}

}  // namespace karvel::batch
