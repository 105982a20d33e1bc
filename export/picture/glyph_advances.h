#pragma once
// How wide a text is in the font the pictures name (sans-serif, which is
// DejaVu Sans where fonts-dejavu-core is installed, as rsvg-convert, cairo
// and Chromium take it): the advances of its glyphs, measured from that
// font, so that the extents hold the texts as they are drawn.
#include <string_view>

namespace karvel::picture {

// The advance of `utf8` in ems of the font; a character outside ASCII
// counts as a capital's, 0.7 em.
double text_advance(std::string_view utf8);

// How far the font's glyphs reach below the baseline and above it, in ems.
inline constexpr double kFontDescent = 0.236;
inline constexpr double kCapitalTop = 0.73;

}  // namespace karvel::picture
