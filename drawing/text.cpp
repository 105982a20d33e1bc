// The code pages of the drawings' texts and the UTF-8 codec.
#include "karvel/text.h"

#include <array>
#include <cctype>

namespace karvel {
namespace {

using HighHalf = std::array<char16_t, 128>;

// Bytes 0x80 to 0xFF of each code page.
constexpr HighHalf kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The index is the byte minus 0x80, so the position of an entry is its meaning: one dropped in the
// middle shifts all behind it and leaves a zero at the end.
constexpr HighHalf kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// 0xA0 to 0xFF of 1252 are Latin-1; only 0x80 to 0x9F need a table.
constexpr std::array<char16_t, 32> kCp1252Low = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct CodePageName {
  const char* name;
  CodePage page;
};
// Spellings are kept in lower case because parse_code_page lowers only its input; an entry with a
// capital would never match.
constexpr CodePageName kNames[] = {
    {"437", CodePage::cp437},        {"cp437", CodePage::cp437},   {"dos437", CodePage::cp437},
    {"ibm437", CodePage::cp437},     {"850", CodePage::cp850},     {"cp850", CodePage::cp850},
    {"dos850", CodePage::cp850},     {"ibm850", CodePage::cp850},  {"1252", CodePage::cp1252},
    {"cp1252", CodePage::cp1252},    {"ansi_1252", CodePage::cp1252}, {"windows-1252", CodePage::cp1252},
};

// The length of the valid UTF-8 sequence at `position`, 0 for none.
std::size_t sequence_length(std::string_view text, std::size_t position, char32_t& point) {
  // Plain char may be signed, so bytes from 0x80 up would compare as negative without the cast.
  // `position` must lie inside the text. On a return of 0, `point` may hold a partial value and
  // must not be used.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(position);
  std::size_t length = 0;
  char32_t smallest = 0;  // overlong forms are invalid
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // 0xC0 and 0xC1 are left out as lead bytes because they could only start overlong forms of
    // ASCII.
    length = 2, point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, smallest = 0x10000;
  } else {
    // What remains is a continuation byte without a lead, 0xC0, 0xC1, or 0xF5 and up, which would
    // pass U+10FFFF.
    return 0;
  }
  // Checked before the loop so that it never reads past the end of the text.
  if (text.size() - position < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(position + i);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    point = (point << 6) | (next & 0x3F);
  }
  // The lead byte alone can't rule these out: E0 80 AF gives 0x2F, below 0x800; F4 90 80 80 gives
  // 0x110000; ED A0 80 gives the surrogate 0xD800.
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

// The whole name must match an entry, ignoring case; blanks are not trimmed, and an unknown or
// empty name gives nullopt.
std::optional<CodePage> parse_code_page(std::string_view name) {
  std::string lower(name);
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const CodePageName& entry : kNames)
    if (lower == entry.name) return entry.page;
  return std::nullopt;
}

// The numbers returned are themselves spellings that parse_code_page accepts, so a page survives
// the round trip.
const char* code_page_number(CodePage page) {
  switch (page) {
    case CodePage::cp437: return "437";
    case CodePage::cp850: return "850";
    case CodePage::cp1252: return "1252";
  }
  return "437";
}

// Every byte has a result, so decoding a code page can't fail, unlike decoding UTF-8.
char32_t code_point(CodePage page, unsigned char byte) {
  if (byte < 0x80) return byte;
  switch (page) {
    case CodePage::cp437: return kCp437[byte - 0x80];
    case CodePage::cp850: return kCp850[byte - 0x80];
    case CodePage::cp1252: return byte < 0xA0 ? kCp1252Low[byte - 0x80] : byte;
  }
  return byte;
}

// `bytes` must not be a view into `out`, since the reserve below can move its buffer.
void append_utf8(std::string& out, std::string_view bytes, CodePage page) {
  std::size_t high = 0;
  // The shift leaves 1 for a byte of 0x80 or more and 0 for ASCII, so `high` counts the bytes that
  // need the tables.
  for (const char c : bytes) high += static_cast<unsigned char>(c) >> 7;
  if (high == 0) {
    out.append(bytes);
    return;
  }
  // The tables hold nothing above 0xFFFF, so a high byte becomes at most three UTF-8 bytes: its
  // own, already in bytes.size(), and two more.
  out.reserve(out.size() + bytes.size() + 2 * high);
  for (const char c : bytes) append_code_point(out, code_point(page, static_cast<unsigned char>(c)));
}

std::string to_utf8(std::string_view bytes, CodePage page) {
  std::string out;
  append_utf8(out, bytes, page);
  return out;
}

// `position` must be below text.size(). It moves on by at least one byte in each call, so a loop
// up to the size always ends.
char32_t next_utf8(std::string_view text, std::size_t& position) {
  char32_t point = 0;
  const std::size_t length = sequence_length(text, position, point);
  if (length == 0) {
    // Only one byte is skipped, so a valid character right behind a bad lead is kept: C4 4E gives
    // U+FFFD, then N.
    ++position;
    return 0xFFFD;
  }
  position += length;
  return point;
}

// `out` needs room for four bytes; the end of the written bytes is returned and no terminating
// zero is added. The point is not checked, so surrogates and values above 0x10FFFF are for the
// caller to keep out.
char* write_utf8(char* out, char32_t point) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (point >> 6));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (point >> 12));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (point >> 18));
    *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

void append_code_point(std::string& out, char32_t point) {
  char bytes[4];
  out.append(bytes, write_utf8(bytes, point));
}

bool is_utf8(std::string_view text) {
  char32_t point = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequence_length(text, i, point);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string valid_utf8(std::string_view text) {
  if (is_utf8(text)) return std::string(text);
  std::string out;
  // U+FFFD takes three bytes, two more than the byte it replaces, so the spare 8 covers four bad
  // bytes; beyond that the string grows by itself.
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) append_code_point(out, next_utf8(text, i));
  return out;
}

}  // namespace karvel
