#pragma once
// The groups of an ASCII DXF file, streamed: each a code line, right
// aligned in three columns as file-type detectors expect ("  0", " 10",
// "1001"), and a value line. Strings are transcoded from the drawing's
// code page to the one the file's $DWGCODEPAGE declares, characters that
// page lacks written as readers decode them (\U+XXXX; %%d, %%p and %%c
// in texts), or kept as the drawing's bytes under its own code page (raw);
// control characters take the caret form DXF readers decode ("^J" for a
// line feed, "^ " for a caret), so that no value can break a line.
// Numbers are the shortest text that reads back to the same double.
#include <cmath>
#include <cstdint>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include <karvel/geometry.h>

#include "export/export_notes.h"
#include "batch/number_text.h"
#include "batch/plain_bytes.h"
#include "export/text_encoding.h"
#include "batch/text_sink.h"

namespace karvel::exporter {

// The character `point`, which the file's code page lacks, as DXF readers
// decode it: %%d, %%p or %%c where `percent_forms` allows them (texts, not
// names) and they fit, else \U+ and its hexadecimal number. Writes at most
// 12 bytes at `out` and returns the end.
char* write_dxf_unicode(char* out, char32_t point, bool percent_forms);

class DxfWriter {
 public:
  // `file_page`: the code page the file declares, the drawing's texts
  // transcoded to it; none keeps the drawing's bytes as they are.
  DxfWriter(batch::TextSink& sink, ExportNotes& notes, CodePage drawing_page = CodePage::cp437,
            std::optional<CodePage> file_page = std::nullopt)
      : sink_(sink),
        notes_(notes),
        drawing_page_(drawing_page),
        raw_(!file_page),
        table_(transcoding_table(drawing_page, file_page.value_or(drawing_page))) {}

  void text(int group, std::string_view bytes) {
    // Most texts are short and plain: the group goes out in one copy.
    if (bytes.size() <= batch::TextSink::kMaxReserve - 8 && plain(bytes, raw_)) {
      char* out = write_code(sink_.reserve(batch::TextSink::kMaxReserve), group);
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
    char* out = write_code(sink_.reserve(batch::TextSink::kMaxReserve), group);
    out = batch::write_double(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  // A group of 16 bits whose value lies beyond them (damaged input) is
  // clamped to their range, with a note.
  void integer(int group, std::int64_t value) {
    if (sixteen_bits(group) && (value < -32768 || value > 32767)) [[unlikely]]
      value = out_of_range(group, value);
    char* out = write_code(sink_.reserve(batch::TextSink::kMaxReserve), group);
    out = batch::write_integer(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  void hex(int group, std::uint64_t value) {
    char* out = write_code(sink_.reserve(batch::TextSink::kMaxReserve), group);
    out = batch::write_hex(out, value);
    *out++ = '\n';
    sink_.commit(out);
  }
  void angle(int group, double radians) { real(group, batch::degrees(radians)); }
  // x, y (and z) under code, code + 10 (and code + 20).
  // The groups of a point go out in one piece: 3 x (5 + 32 + 1) bytes
  // fit the room reserved.
  void point(int group, const Vec2& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) [[unlikely]] {
      real(group, p.x);
      real(group + 10, p.y);
      return;
    }
    char* out = sink_.reserve(batch::TextSink::kMaxReserve);
    out = real_group(out, group, p.x);
    sink_.commit(real_group(out, group + 10, p.y));
  }
  void point(int group, const Vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) [[unlikely]] {
      real(group, p.x);
      real(group + 10, p.y);
      real(group + 20, p.z);
      return;
    }
    char* out = sink_.reserve(batch::TextSink::kMaxReserve);
    out = real_group(out, group, p.x);
    out = real_group(out, group + 10, p.y);
    sink_.commit(real_group(out, group + 20, p.z));
  }

  // "  0" and the kind of what follows: "SECTION", "LINE"...
  void start(std::string_view kind) { text(0, kind); }

  batch::TextSink& sink() { return sink_; }
  ExportNotes& notes() { return notes_; }

 private:
  // The code line: right aligned in three columns, wider codes as they
  // are.
  // The lines of the codes below 100, made once: "  0\n" to " 99\n".
  static constexpr auto kCodeLines = [] {
    std::array<std::array<char, 4>, 100> lines{};
    for (int code = 0; code < 100; ++code)
      lines[code] = {' ', code < 10 ? ' ' : static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10),
                     '\n'};
    return lines;
  }();
  static char* write_code(char* out, int group) {
    if (group >= 0 && group < 100) {
      std::memcpy(out, kCodeLines[group].data(), 4);
      return out + 4;
    }
    out = batch::write_integer(out, group);
    *out++ = '\n';
    return out;
  }
  // A finite number's group.
  static char* real_group(char* out, int group, double value) {
    out = batch::write_double(write_code(out, group), value);
    *out++ = '\n';
    return out;
  }
  // No control character and no caret, and ASCII unless raw.
  struct Plain {
    bool raw;
    std::uint64_t word(std::uint64_t v) const {
      using namespace batch::bytes8;
      return any_below(v, 0x20) | any_equal(v, '^') | (raw ? 0 : v & kHighs);
    }
    bool byte(unsigned char b) const { return b >= 0x20 && b != '^' && (raw || b < 0x80); }
  };
  static bool plain(std::string_view bytes, bool raw) { return batch::plain_prefix(bytes, Plain{raw}) == bytes.size(); }
  // The integer groups that Release 12 gives 16 bits.
  static bool sixteen_bits(int group) {
    return (group >= 60 && group <= 79) || (group >= 170 && group <= 179) || (group >= 1060 && group <= 1070);
  }
  void escaped_text(int group, std::string_view bytes);
  double non_finite(int group, double value);
  std::int64_t out_of_range(int group, std::int64_t value);

  batch::TextSink& sink_;
  ExportNotes& notes_;
  CodePage drawing_page_;
  bool raw_;
  std::array<unsigned char, 128> table_;  // see transcoding_table
};

}  // namespace karvel::exporter
