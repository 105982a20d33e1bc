/*
 * Turns the text of a background or page setting into a value, or into nullopt when it fits no
 * known form. Both parsers lower the case, compare the fixed names, then try a pattern: a hash
 * with six hex digits, or two sides in millimetres.
 */
#include "export/picture/picture_settings.h"

#include <charconv>
#include <cmath>
#include <string>

namespace karvel::picture {
namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Expects lowered text: an upper-case digit gives -1 like any other stray character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<double> parse_millimetres(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "210 " fails. The negated range test also refuses
  // NaN, which from_chars can read from "nan".
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 10.0 && value <= 5000.0))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<Background> parse_background(std::string_view text) {
  const std::string name = lower(text);
  if (name == "white") return Background{};
  if (name == "transparent") return Background{true, {255, 255, 255}};
  if (name == "black") return Background{false, {0, 0, 0}};
  if (name.size() != 7 || name[0] != '#') return std::nullopt;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    // In "#ff8000" the second channel reads characters 3 and 4, '8' and '0': 8 * 16 + 0 = 128.
    const int high = hex_digit(name[1 + 2 * i]), low = hex_digit(name[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    channel[i] = high * 16 + low;
  }
  return Background{false,
                    {static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                     static_cast<std::uint8_t>(channel[2])}};
}

std::optional<PageSize> parse_page_size(std::string_view text) {
  const std::string name = lower(text);
  if (name == "a4") return PageSize{210.0, 297.0};
  if (name == "a3") return PageSize{297.0, 420.0};
  if (name == "letter") return PageSize{215.9, 279.4};
  if (name.size() < 3 || !name.ends_with("mm")) return std::nullopt;
  const std::string_view sides = std::string_view(name).substr(0, name.size() - 2);
  // The first x splits the sides. A second one, as in "420x297x3mm", stays in the height, which
  // then fails to parse.
  const std::size_t x = sides.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<double> width = parse_millimetres(sides.substr(0, x));
  const std::optional<double> height = parse_millimetres(sides.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return PageSize{*width, *height};
}

}  // namespace karvel::picture
