#include "batch/name_text.h"

#include <cstdint>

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

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t smallest = 0;  // overlong forms are invalid
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, smallest = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, smallest = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, smallest = 0x10000;
  else
    return 0;
  if (text.size() - i < length) return 0;
  std::uint32_t point = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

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
      out += static_cast<char>(b);
    } else {
      const std::size_t length = utf8_sequence_length(text, i);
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

void append_json_utf8(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8_sequence_length(text, i);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F || is_c1(text, i, length)) {
      const unsigned point = b < 0x80 ? b : static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[point >> 4];
      out += kHex[point & 0xF];
      i += length;
      continue;
    } else if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
    } else {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
  out += '"';
}

void append_json_file(std::string& out, std::string_view name) {
  out += "\"file\":";
  append_json_utf8(out, name);
  if (is_utf8(name)) return;
  out += ",\"file_bytes\":[";
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(static_cast<unsigned char>(name[i]));
  }
  out += ']';
}

}  // namespace karvel::batch
