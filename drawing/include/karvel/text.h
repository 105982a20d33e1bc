#pragma once
// Texts as text. A drawing stores its names and texts as bytes in the code
// page of the machine that typed them; the drawings of these versions name
// none in their header, and DOS 437 was the one they were made under unless
// the user knew better. These functions turn such bytes into UTF-8, and
// hold the one UTF-8 codec the library and its programs use.
#include "karvel/version.h"  // and the C++20 check
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvel {

enum class CodePage : std::uint8_t {
  cp437,   // DOS United States, the default
  cp850,   // DOS Western Europe
  cp1252,  // Windows Western Europe
};

// "437", "cp437", "dos437", "ibm437", "850", "cp850", "dos850", "ibm850",
// "1252", "cp1252", "ansi_1252", "windows-1252", in any case; nothing for
// any other name.
[[nodiscard]] std::optional<CodePage> parse_code_page(std::string_view name);
// "437", "850", "1252".
const char* code_page_number(CodePage page);

// The Unicode code point of one byte. Bytes below 0x80 are ASCII in all
// three; the five bytes that 1252 leaves undefined keep their value (the
// C1 control of that number), as Windows decodes them.
[[nodiscard]] char32_t code_point(CodePage page, unsigned char byte);

// `bytes` of the code page as UTF-8: every byte one character, so the
// result is always valid UTF-8 and the bytes can always be had back.
[[nodiscard]] std::string to_utf8(std::string_view bytes, CodePage page);
// The same, appended to `out`.
void append_utf8(std::string& out, std::string_view bytes, CodePage page);

// The UTF-8 codec. next_utf8 reads the code point at `position` of UTF-8
// text and moves past it; a byte that starts no valid sequence (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short
// or past U+10FFFF) gives U+FFFD and moves one byte.
[[nodiscard]] char32_t next_utf8(std::string_view text, std::size_t& position);
// Writes `point` (at most U+10FFFF) as UTF-8 at `out`, which has room for
// 4 bytes, and returns the end.
char* write_utf8(char* out, char32_t point);
void append_code_point(std::string& out, char32_t point);
// Whether `text` is valid UTF-8 throughout.
[[nodiscard]] bool is_utf8(std::string_view text);
// `text` with every byte that starts no valid sequence replaced by U+FFFD,
// for text whose encoding nobody stated (a file name).
[[nodiscard]] std::string valid_utf8(std::string_view text);

}  // namespace karvel
