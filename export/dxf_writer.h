#pragma once
// The groups of an ASCII DXF file, streamed: each a code line, right
// aligned in three columns as file-type detectors expect ("  0", " 10",
// "1001"), and a value line. Strings keep the drawing's bytes (the file's
// $DWGCODEPAGE names their code page), with control characters in the
// caret form DXF readers decode ("^J" for a line feed, "^ " for a caret),
// so that no value can break a line. Numbers are the shortest text that
// reads back to the same double.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <karvel/geometry.h>

#include "export/export_notes.h"
#include "export/number_text.h"
#include "export/text_sink.h"

namespace karvel::exporter {

class DxfWriter {
 public:
  DxfWriter(TextSink& sink, ExportNotes& notes) : sink_(sink), notes_(notes) {}

  void text(int group, std::string_view bytes) {
    // Most texts are short and plain: the group goes out in one copy.
    if (bytes.size() <= TextSink::kMaxReserve - 8 && plain(bytes)) {
      char* out = write_code(sink_.reserve(TextSink::kMaxReserve), group);
      std::memcpy(out, bytes.data(), bytes.size());
      out += bytes.size();
      *out++ = '\n';
      sink_.commit(out);
      return;
    }
    escaped_text(group, bytes);
  }
  // A NaN or an infinity is written as 0, with a note.
  void real(int group, double value) {
    if (!std::isfinite(value)) value = non_finite(group, value);
    char* out = write_code(sink_.reserve(TextSink::kMaxReserve), group);
    out = write_double(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  void integer(int group, std::int64_t value) {
    char* out = write_code(sink_.reserve(TextSink::kMaxReserve), group);
    out = write_integer(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  void hex(int group, std::uint64_t value) {
    char* out = write_code(sink_.reserve(TextSink::kMaxReserve), group);
    out = write_hex(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  void angle(int group, double radians) { real(group, degrees(radians)); }
  // x, y (and z) under code, code + 10 (and code + 20).
  void point(int group, const Vec2& p) {
    real(group, p.x);
    real(group + 10, p.y);
  }
  void point(int group, const Vec3& p) {
    real(group, p.x);
    real(group + 10, p.y);
    real(group + 20, p.z);
  }

  // "  0" and the kind of what follows: "SECTION", "LINE"...
  void start(std::string_view kind) { text(0, kind); }

  TextSink& sink() { return sink_; }
  ExportNotes& notes() { return notes_; }

 private:
  // The code line: right aligned in three columns, wider codes as they
  // are.
  static char* write_code(char* out, int group) {
    if (group >= 0 && group < 10) {
      *out++ = ' ';
      *out++ = ' ';
      *out++ = static_cast<char>('0' + group);
    } else if (group >= 10 && group < 100) {
      *out++ = ' ';
      *out++ = static_cast<char>('0' + group / 10);
      *out++ = static_cast<char>('0' + group % 10);
    } else {
      out = write_integer(out, group);
    }
    *out++ = '\n';
    return out;
  }
  // No control character and no caret.
  static bool plain(std::string_view bytes) {
    for (char c : bytes)
      if (static_cast<unsigned char>(c) < 0x20 || c == '^') return false;
    return true;
  }
  void escaped_text(int group, std::string_view bytes);
  double non_finite(int group, double value);

  TextSink& sink_;
  ExportNotes& notes_;
};

}  // namespace karvel::exporter
