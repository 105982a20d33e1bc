#pragma once
// The bytes of a drawing's texts in the code page they were typed in, and
// their Unicode code points. The drawings of this era name no code page;
// DOS 437 was the one they were made under unless the user knew better.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace karvel::exporter {

enum class CodePage : std::uint8_t { cp437, cp850, cp1252 };

// "437", "cp437", "dos437", "850", "1252", "ansi_1252"... in any case.
std::optional<CodePage> parse_code_page(std::string_view name);
// "437", "850", "1252".
const char* code_page_number(CodePage page);
// The name $DWGCODEPAGE gives it in DXF: "dos437", "dos850", "ANSI_1252".
const char* dxf_code_page_name(CodePage page);

// The code point of one byte. Bytes below 0x80 are ASCII in all three;
// the five bytes that 1252 leaves undefined keep their value (the C1
// control of that number), as Windows decodes them.
char32_t code_point(CodePage page, unsigned char byte);

// The byte of `to` for each byte 0x80 to 0xFF of `from` (index byte -
// 0x80), 0 where `to` lacks its character. Bytes below 0x80 are the same
// in all three.
std::array<unsigned char, 128> transcoding_table(CodePage from, CodePage to);

// The next code point of UTF-8 text at `position`, which moves past it;
// a byte that starts no valid sequence gives U+FFFD and moves one byte.
char32_t next_utf8(std::string_view text, std::size_t& position);

// Writes `point` as UTF-8 at `out` (room for 4 bytes) and returns the end.
char* write_utf8(char* out, char32_t point);

}  // namespace karvel::exporter
