#include "export/picture/drawing_text.h"

#include "export/text_encoding.h"

#include <cctype>
#include <cstdint>

namespace karvel::picture {
namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string decode_cp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b >= 0x80)
      append_utf8(out, exporter::code_point(exporter::CodePage::cp437, b));
    else if (b == 0x7F)
      append_utf8(out, 0x2302);
    else if (b < 0x20 && b != '\t')
      append_utf8(out, 0xFFFD);
    else
      out += ch;
  }
  return out;
}

std::string xml_safe(std::string text) {
  std::size_t i = 0;
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  // The length of the valid sequence at `at`, 0 for none.
  const auto valid = [&](std::size_t at) -> std::size_t {
    const std::uint8_t b = byte(at);
    if (b < 0x80) return (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') ? 1 : 0;
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || b > 0xF4 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
      if ((byte(at + k) & 0xC0) != 0x80) return 0;
    const std::uint8_t second = byte(at + 1);
    if (b == 0xE0 && second < 0xA0) return 0;  // overlong
    if (b == 0xED && second >= 0xA0) return 0;  // surrogates
    if (b == 0xF0 && second < 0x90) return 0;  // overlong
    if (b == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
    return length;
  };
  while (i < text.size()) {
    const std::size_t length = valid(i);
    if (length == 0) {
      text.replace(i, 1, "\xEF\xBF\xBD");
      i += 3;
    } else {
      i += length;
    }
  }
  return text;
}

std::string expand_special_characters(std::string_view utf8, const TextDecoder& decode) {
  if (utf8.find("%%") == std::string_view::npos) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8.compare(i, 2, "%%") != 0 || i + 2 >= utf8.size()) {
      out += utf8[i++];
      continue;
    }
    const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(utf8[i + 2])));
    if (code == 'd') {
      append_utf8(out, 0x00B0);
    } else if (code == 'p') {
      append_utf8(out, 0x00B1);
    } else if (code == 'c') {
      append_utf8(out, 0x2300);
    } else if (code == '%') {
      out += '%';
    } else if (code == 'u' || code == 'o') {
      // Underline and overline switches: not drawn.
    } else if (std::isdigit(static_cast<unsigned char>(code))) {
      std::size_t end = i + 2;
      int value = 0;
      while (end < utf8.size() && end < i + 5 && std::isdigit(static_cast<unsigned char>(utf8[end])))
        value = value * 10 + (utf8[end++] - '0');
      if (value > 0 && value < 256) {
        const char byte = static_cast<char>(value);
        out += decode(std::string_view(&byte, 1));
      }
      i = end;
      continue;
    } else {
      out += "%%";
      i += 2;
      continue;
    }
    i += 3;
  }
  return out;
}

}  // namespace karvel::picture
