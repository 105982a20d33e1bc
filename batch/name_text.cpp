#include "batch/name_text.h"

#include <cstdint>

#include <karvel/text.h>

namespace karvel::batch {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// U+0080 to U+009F: control characters, which a terminal may act on.
bool is_c1(std::string_view text, std::size_t i, std::size_t length) {
  return length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

// The length of the UTF-8 sequence that starts `text` at `i` (1 for an
// ASCII byte), or 0 when none does, by the library's one codec.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  std::size_t end = i;
  const char32_t point = next_utf8(text, end);
  const bool invalid = point == 0xFFFD && end - i == 1;
  return invalid ? 0 : end - i;
}

}  // namespace

std::string line_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\\') {
      out += "\\\\";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      append_hex_byte(out, b);
    } else if (b < 0x80) {
      // The rest of a run of printable ASCII in one copy.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F && text[end] != '\\') ++end;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    } else {
      const std::size_t length = sequence_length(text, i);
      if (length == 0) {
        append_hex_byte(out, b);
      } else if (is_c1(text, i, length)) {
        append_hex_byte(out, b);
        append_hex_byte(out, static_cast<unsigned char>(text[i + 1]));
        i += 2;
        continue;
      } else {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    ++i;
  }
  return out;
}

}  // namespace karvel::batch
