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
// line; with them off (JSON Lines) the whole document is one line.
#include <cstdint>
#include <string_view>

#include <karvel/geometry.h>

#include "export/export_notes.h"
#include "export/number_text.h"
#include "export/text_encoding.h"
#include "export/text_sink.h"

namespace karvel::exporter {

class JsonWriter {
 public:
  enum class Layout : std::uint8_t { lines, compact };
  static constexpr int kMaxDepth = 32;

  JsonWriter(TextSink& sink, CodePage page, ExportNotes& notes, bool line_breaks);

  void begin_object(Layout layout = Layout::lines) { open('{', layout); }
  void end_object() { close('}'); }
  void begin_array(Layout layout = Layout::lines) { open('[', layout); }
  void end_array() { close(']'); }

  // A member's name: plain ASCII that needs no escape (the writers' own
  // literals).
  void key(std::string_view name);

  void null();
  void boolean(bool value);
  void number(double value);
  void integer(std::int64_t value);
  void text(std::string_view bytes);       // bytes of the drawing's code page
  void utf8_text(std::string_view text);   // UTF-8, invalid bytes as U+FFFD (file names)
  void point(const Vec2& p);
  void point(const Vec3& p);
  void angle(double radians) { number(degrees(radians)); }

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
  void member_angle(std::string_view name, double radians) {
    key(name);
    angle(radians);
  }
  void member_bool(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }

  // Ends the document's line.
  void end_document() { sink_.put('\n'); }

  TextSink& sink() { return sink_; }
  ExportNotes& notes() { return notes_; }
  int depth() const { return depth_; }

 private:
  struct Level {
    bool first = true;
    bool breaks = false;
  };
  void open(char bracket, Layout layout);
  void close(char bracket);
  // The separator and line break before a value (none after a key).
  void before_value();
  void new_line();
  void escaped(char32_t point);

  TextSink& sink_;
  CodePage page_;
  ExportNotes& notes_;
  bool line_breaks_;
  bool after_key_ = false;
  std::string_view last_key_;
  int depth_ = 0;
  Level levels_[kMaxDepth + 1];
};

}  // namespace karvel::exporter
