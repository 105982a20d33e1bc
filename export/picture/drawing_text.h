#pragma once
// The texts and names of a drawing made safe for XML. The drawing decodes
// its bytes to UTF-8 by its code page (Drawing::utf8).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::picture {

// Bytes of a drawing to UTF-8.
using TextDecoder = std::function<std::string(std::string_view bytes)>;

// `text` with every byte sequence that is not UTF-8, and every control
// character that XML cannot carry (all below U+0020 but tab, line feed
// and carriage return), replaced by U+FFFD: what any decoder gives is
// made safe for the picture.
std::string xml_safe(std::string_view text);

// A run of the shown text drawn with a line under it (%%u) or over it
// (%%o): bytes [begin, end) of the expanded text.
struct TextRule {
  bool over = false;
  std::size_t begin = 0, end = 0;
};

// The drafting program's special characters in a text: %%d degree, %%p
// plus-minus, %%c diameter, %%% a percent sign, %%nnn the character of
// code nnn (through `decode`); %%u and %%o switch underline and overline
// on and off, and are not shown: the runs they mark go to `rules` (one
// left on runs to the end). `utf8` is the already decoded text.
std::string expand_special_characters(std::string_view utf8, const TextDecoder& decode,
                                      std::vector<TextRule>* rules = nullptr);

}  // namespace karvel::picture
