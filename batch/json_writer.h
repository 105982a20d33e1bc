#pragma once
// A streaming JSON writer: values go out as they are given, with nothing
// kept but the nesting of the containers open. Strings are valid UTF-8
// always (drawing texts are decoded from their code page, control
// characters escaped); numbers are the shortest text that reads back to
// the same double; a NaN or an infinity becomes null with a note.
//
// With line breaks on, the members of containers opened with
// Layout::lines each start a line of their own, indented by depth, and
// Layout::compact containers (one entity, one table record) stay on one
// line; with them off (JSON Lines, karvel-check's records) the whole
// document is one line.
//
// The one JSON writer of both programs: karvel-export's documents and
// karvel-check's records go through it, so that a string or a file name
// is escaped by one rule wherever it is written.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <karvel/geometry.h>

#include <karvel/text.h>

#include "batch/number_text.h"
#include "batch/text_sink.h"

namespace karvel::batch {

class JsonWriter {
 public:
  enum class Layout : std::uint8_t { lines, compact };
  static constexpr int kMaxDepth = 32;

  // `page`: the code page text() decodes a drawing's bytes by.
  JsonWriter(TextSink& sink, CodePage page, bool line_breaks);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  virtual ~JsonWriter() = default;

  void begin_object(Layout layout = Layout::lines) { open('{', layout); }
  void end_object() { close('}'); }
  void begin_array(Layout layout = Layout::lines) { open('[', layout); }
  void end_array() { close(']'); }

  // A member's name: plain ASCII that needs no escape (the writers' own
  // literals). The separator, the name and the colon go out in one copy:
  // a record has a dozen of them, and they are most of the writer's work.
  // The empty suffix points at a literal: memcpy may not be given a null
  // pointer, even for no bytes.
  void key(std::string_view name) { key(name, std::string_view("")); }
  // The name followed by `suffix` ("rotation" "_rad").
  void key(std::string_view name, std::string_view suffix) {
    if (name.size() + suffix.size() > TextSink::kMaxReserve - 8) return long_key(name, suffix);
    char* out = sink_.reserve(TextSink::kMaxReserve);
    const Level& level = levels_[depth_];
    if (level.breaks) {
      sink_.commit(out);
      separate(level);
      out = sink_.reserve(TextSink::kMaxReserve);
    } else if (!level.first) {
      *out++ = ',';
    }
    levels_[depth_].first = false;
    *out++ = '"';
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    if (!suffix.empty()) {  // an empty one may have no bytes to copy from
      std::memcpy(out, suffix.data(), suffix.size());
      out += suffix.size();
    }
    *out++ = '"';
    *out++ = ':';
    if (level.breaks) *out++ = ' ';
    sink_.commit(out);
    after_key_ = true;
    last_key_ = name;
  }

  // Members written beforehand as JSON text ("a":1,"b":2), for the runs
  // of members that most records hold with the same values. Only within
  // compact containers, whose members share a line.
  void preformatted_members(std::string_view members) {
    Level& level = levels_[depth_];
    if (!level.first) sink_.put(',');
    level.first = false;
    sink_.put(members);
  }

  void null() { raw("null"); }
  void boolean(bool value) { raw(value ? "true" : "false"); }
  void number(double value) {
    before_value();
    if (!std::isfinite(value)) return non_finite(value);
    char* out = sink_.reserve(kNumberTextSize);
    sink_.commit(write_double(out, value));
  }
  void integer(std::int64_t value) {
    before_value();
    char* out = sink_.reserve(kNumberTextSize);
    sink_.commit(write_integer(out, value));
  }
  void text(std::string_view bytes);       // bytes of the drawing's code page
  void utf8_text(std::string_view text);   // UTF-8, invalid bytes as U+FFFD (file names)
  // The members that name a file: "file" with its name as utf8_text
  // writes it, and, only for a name that is not UTF-8, "file_bytes" with
  // the numbers of its bytes, so that the exact name can be had back and
  // two names that differ in such bytes stay apart.
  void file_members(std::string_view name);
  // A literal that needs no escape, quoted ("LINE", "BYLAYER").
  void plain_text(std::string_view literal) {
    before_value();
    sink_.put('"');
    sink_.put(literal);
    sink_.put('"');
  }
  // [x, y] and [x, y, z], compact.
  void point(const Vec2& p) {
    before_value();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return point_slowly(&p.x, 2);
    char* out = sink_.reserve(2 * kNumberTextSize + 3);
    *out++ = '[';
    out = write_double(out, p.x);
    *out++ = ',';
    out = write_double(out, p.y);
    *out++ = ']';
    sink_.commit(out);
  }
  void point(const Vec3& p) {
    before_value();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return point_slowly(&p.x, 3);
    char* out = sink_.reserve(TextSink::kMaxReserve);
    *out++ = '[';
    out = write_double(out, p.x);
    *out++ = ',';
    sink_.commit(out);
    out = sink_.reserve(TextSink::kMaxReserve);
    out = write_double(out, p.y);
    *out++ = ',';
    out = write_double(out, p.z);
    *out++ = ']';
    sink_.commit(out);
  }

  // Members written with their names.
  void member(std::string_view name, double value) {
    key(name);
    number(value);
  }
  void member_integer(std::string_view name, std::int64_t value) {
    key(name);
    integer(value);
  }
  void member_text(std::string_view name, std::string_view bytes) {
    key(name);
    text(bytes);
  }
  void member_point(std::string_view name, const Vec2& p) {
    key(name);
    point(p);
  }
  void member_point(std::string_view name, const Vec3& p) {
    key(name);
    point(p);
  }
  // An angle as degrees under its name, and as the radians the drawing
  // stores under the name with "_rad": the degrees are what readers
  // expect, but do not always read back to the same radians.
  void member_angle(std::string_view name, double radians) {
    // Most angles are 0: on a shared line, both members go out in one
    // piece, as they would one by one.
    if (radians == 0.0 && !std::signbit(radians) && !levels_[depth_].breaks && name.size() <= 48) {
      char* out = sink_.reserve(TextSink::kMaxReserve);
      Level& level = levels_[depth_];
      if (!level.first) *out++ = ',';
      level.first = false;
      *out++ = '"';
      std::memcpy(out, name.data(), name.size());
      out += name.size();
      std::memcpy(out, "\":0,\"", 5);
      out += 5;
      std::memcpy(out, name.data(), name.size());
      out += name.size();
      std::memcpy(out, "_rad\":0", 7);
      sink_.commit(out + 7);
      last_key_ = name;
      return;
    }
    key(name);
    number(degrees(radians));
    key(name, "_rad");
    // A value that is not finite is null with one note, made above.
    if (std::isfinite(radians))
      number(radians);
    else
      null();
  }
  void member_plain(std::string_view name, std::string_view literal) {
    key(name);
    plain_text(literal);
  }
  void member_bool(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }

  // Ends the document's line.
  void end_document() { sink_.put('\n'); }

  TextSink& sink() { return sink_; }
  int depth() const { return depth_; }

 protected:
  // A number JSON cannot hold (NaN, an infinity), written as null under
  // the member `key`: a writer that keeps notes says so.
  virtual void note_non_finite(std::string_view key, double value) {
    static_cast<void>(key);
    static_cast<void>(value);
  }

 private:
  struct Level {
    bool first = true;
    bool breaks = false;
  };
  void open(char bracket, Layout layout);
  void close(char bracket);
  // The separator and line break before a value (none after a key).
  void before_value() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    Level& level = levels_[depth_];
    if (depth_ > 0) separate(level);
    level.first = false;
  }
  void separate(const Level& level) {
    if (!level.first) sink_.put(',');
    if (level.breaks) new_line();
  }
  void raw(std::string_view literal) {
    before_value();
    sink_.put(literal);
  }
  void new_line();
  void escaped(char32_t point);
  void long_key(std::string_view name, std::string_view suffix);
  void non_finite(double value);
  void point_slowly(const double* values, int count);

  TextSink& sink_;
  CodePage page_;
  bool line_breaks_;
  bool after_key_ = false;
  std::string_view last_key_;
  int depth_ = 0;
  Level levels_[kMaxDepth + 1];
};

}  // namespace karvel::batch
