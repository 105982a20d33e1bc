/*
 * Handles the values that the writer's inline methods cannot put out as they stand. Text that is
 * long or holds special bytes is written here in full, as plain runs with escapes between them,
 * while a number out of range or not finite is only noted and replaced, and the caller writes the
 * result.
 */
#include "export/dxf_writer.h"

#include <cstring>
#include <string>

namespace karvel::exporter {

char* write_dxf_unicode(char* out, char32_t point, bool percent_forms) {
  if (percent_forms) {
    const char* form = point == 0x00B0                       ? "%%d"
                       : point == 0x00B1                     ? "%%p"
                       : point == 0x2300 || point == 0x2205 ? "%%c"
                                                             : nullptr;
    if (form) {
      std::memcpy(out, form, 3);
      return out + 3;
    }
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::memcpy(out, "\\U+", 3);
  out += 3;
  // At least four digits, more only as needed: 0x20AC gives \U+20AC, 0x1F600 gives \U+1F600.
  int digits = 4;
  while (digits < 6 && (point >> (4 * digits)) != 0) ++digits;
  for (int i = digits - 1; i >= 0; --i) *out++ = kHex[(point >> (4 * i)) & 0xF];
  return out;
}

void DxfWriter::escaped_text(int group, std::string_view bytes) {
  char* out = write_code(sink_.reserve(batch::TextSink::kMaxReserve), group);
  // The code is committed first because the text may exceed one reservation.
  sink_.commit(out);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t run = i + batch::plain_prefix(bytes.substr(i), Plain{raw_});
    if (run > i) sink_.put(bytes.substr(i, run - i));
    if (run == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[run]);
    i = run + 1;
    // Reached only when transcoding: in raw mode high bytes count as plain and stay within the
    // runs.
    if (byte >= 0x80) {
      // A character of the drawing's code page: its byte in the file's,
      // or the escape readers decode (only texts, group 1, take %% forms;
      // in names they are not read).
      if (const unsigned char target = table_[byte - 0x80]) {
        sink_.put(static_cast<char>(target));
      } else {
        char* escape = sink_.reserve(16);
        sink_.commit(write_dxf_unicode(escape, code_point(drawing_page_, byte), group == 1));
      }
      continue;
    }
    sink_.put('^');
    // A line feed, 0x0A, becomes 0x4A, "J".
    sink_.put(byte == '^' ? ' ' : static_cast<char>(byte + 0x40));
  }
  sink_.put('\n');
}

std::int64_t DxfWriter::out_of_range(int group, std::int64_t value) {
  // Callers pass only values outside the range, so one not below it is above: 40000 gives 32767.
  const std::int64_t clamped = value < -32768 ? -32768 : 32767;
  notes_.add(Severity::warning, notes_.place_section(), notes_.place_offset(),
             "group " + std::to_string(group) + " holds " + std::to_string(value) +
                 ", beyond its 16 bits: written as " + std::to_string(clamped));
  return clamped;
}

double DxfWriter::non_finite(int group, double value) {
  notes_.non_finite("group " + std::to_string(group), value);
  // Points with a bad coordinate go through real() one by one, so only that coordinate becomes 0.
  return 0.0;
}

}  // namespace karvel::exporter
