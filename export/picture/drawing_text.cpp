/*
 * Replaces what XML cannot carry in a text, and expands the %% codes of drawing texts. Both
 * functions return early when there is nothing to change and otherwise build a new string in one
 * pass from left to right. Expansion records underlines and overlines as byte offsets into its
 * output, so they fit the shown text and not the source.
 */
#include "export/picture/drawing_text.h"

#include <karvel/text.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace karvel::picture {
std::string xml_safe(std::string_view text) {
  // Most texts are printable ASCII, safe as they are.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t point = next_utf8(text, i);
    // A U+FFFD that the text itself holds takes three bytes; only one that used up a single byte
    // marks a bad sequence.
    const bool invalid = point == 0xFFFD && i - start == 1;
    const bool control = point < 0x20 && point != '\t' && point != '\n' && point != '\r';
    if (invalid || control)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.substr(start, i - start));
  }
  return out;
}

std::string expand_special_characters(std::string_view utf8, const TextDecoder& decode,
                                      std::vector<TextRule>* rules) {
  if (utf8.find("%%") == std::string_view::npos) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  // Where the open underline and overline began; npos: off.
  std::size_t open[2] = {std::string::npos, std::string::npos};
  const auto close = [&](int k) {
    // A run without any shown text leaves no rule.
    if (rules && out.size() > open[k]) rules->push_back({k == 1, open[k], out.size()});
    open[k] = std::string::npos;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    // A code needs a character after its two percent signs; without one they are copied as they
    // stand.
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
      const int k = code == 'o' ? 1 : 0;
      if (open[k] == std::string::npos)
        open[k] = out.size();
      else
        close(k);
    } else if (std::isdigit(static_cast<unsigned char>(code))) {
      std::size_t end = i + 2;
      int value = 0;
      // Takes at most three digits, so "%%1234" is character 123 followed by a plain 4. Codes 0
      // and above 255 are dropped without a trace.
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
      // Steps over the percent signs only; the character after them is read again as ordinary
      // text.
      i += 2;
      continue;
    }
    i += 3;
  }
  for (int k = 0; k < 2; ++k)
    if (open[k] != std::string::npos) close(k);
  return out;
}

}  // namespace karvel::picture
