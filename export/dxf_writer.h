#pragma once
// The groups of an ASCII DXF file, streamed: each a code line, right
// aligned in three columns as file-type detectors expect ("  0", " 10",
// "1001"), and a value line. Strings keep the drawing's bytes (the file's
// $DWGCODEPAGE names their code page), with control characters in the
// caret form DXF readers decode ("^J" for a line feed, "^ " for a caret),
// so that no value can break a line. Numbers are the shortest text that
// reads back to the same double.
#include <cstdint>
#include <string_view>

#include <karvel/geometry.h>

#include "export/export_notes.h"
#include "export/number_text.h"
#include "export/text_sink.h"

namespace karvel::exporter {

class DxfWriter {
 public:
  DxfWriter(TextSink& sink, ExportNotes& notes) : sink_(sink), notes_(notes) {}

  void text(int code, std::string_view bytes);
  // A NaN or an infinity is written as 0, with a note.
  void real(int code, double value);
  void integer(int code, std::int64_t value);
  void hex(int code, std::uint64_t value);
  void angle(int code, double radians) { real(code, degrees(radians)); }
  // x, y (and z) under code, code + 10 (and code + 20).
  void point(int code, const Vec2& p);
  void point(int code, const Vec3& p);

  // "  0" and the kind of what follows: "SECTION", "LINE"...
  void start(std::string_view kind) { text(0, kind); }

  TextSink& sink() { return sink_; }
  ExportNotes& notes() { return notes_; }

 private:
  void code(int code);

  TextSink& sink_;
  ExportNotes& notes_;
};

}  // namespace karvel::exporter
