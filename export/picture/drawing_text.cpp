#include "export/picture/drawing_text.h"

#include <karvel/text.h>

#include <cctype>
#include <cstdint>

namespace karvel::picture {
std::string xml_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t point = next_utf8(text, i);
    const bool invalid = point == 0xFFFD && i - start == 1;
    const bool control = point < 0x20 && point != '\t' && point != '\n' && point != '\r';
    if (invalid || control)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.substr(start, i - start));
  }
  return out;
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
      append_code_point(out, 0x00B0);
    } else if (code == 'p') {
      append_code_point(out, 0x00B1);
    } else if (code == 'c') {
      append_code_point(out, 0x2300);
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
