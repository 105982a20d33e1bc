#pragma once
// The settings of the PNG and PDF pictures that a user names on the
// command line: the background and the page, parsed from their text.
#include <optional>
#include <string_view>

#include "export/picture/color_index.h"

namespace karvel::picture {

struct Background {
  bool transparent = false;
  Rgb color{255, 255, 255};
};

// "white" (the default), "transparent", "black" or "#rrggbb".
std::optional<Background> parse_background(std::string_view text);

// A sheet of paper in millimetres, in either orientation: the picture
// turns it to match the drawing's aspect.
struct PageSize {
  double width_mm = 210.0, height_mm = 297.0;
};

// "A4" (the default), "A3", "letter" (any case), or "WxHmm" as
// "420x297mm"; each side from 10 to 5000 mm.
std::optional<PageSize> parse_page_size(std::string_view text);

// The sides of a PNG in pixels at most (also what keeps its memory, four
// bytes a pixel, bounded).
constexpr int kLargestPixelSide = 16384;

}  // namespace karvel::picture
