#include "export/picture/drawing_text.h"

#include <cctype>
#include <cstdint>

namespace karvel::picture {
namespace {

// Code page 437 from 0x80 to 0xFF.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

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
      append_utf8(out, kUpperHalf[b - 0x80]);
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
