#pragma once
// The texts and names of a drawing, as valid UTF-8: their bytes are in the
// DOS code page of the machine that wrote them.
#include <functional>
#include <string>
#include <string_view>

namespace karvel::picture {

// Bytes of a drawing to UTF-8.
using TextDecoder = std::function<std::string(std::string_view bytes)>;

// Code page 437, the DOS code page of the drawings' era. Control
// characters other than tab, which XML cannot carry, become U+FFFD.
std::string decode_cp437(std::string_view bytes);

// `text` with every byte sequence that is not UTF-8, and every control
// character that XML cannot carry (all below U+0020 but tab, line feed
// and carriage return), replaced by U+FFFD: what any decoder gives is
// made safe for the picture.
std::string xml_safe(std::string text);

// The drafting program's special characters in a text: %%d degree, %%p
// plus-minus, %%c diameter, %%% a percent sign, %%nnn the character of
// code nnn (through `decode`); %%u and %%o (underline, overline) are
// left out. `utf8` is the already decoded text.
std::string expand_special_characters(std::string_view utf8, const TextDecoder& decode);

}  // namespace karvel::picture
