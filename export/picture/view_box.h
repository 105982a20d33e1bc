#pragma once
// What a picture shows: the extents measured, with a margin, never of
// zero size. Every picture format shows the same box, so that a point of
// the drawing lies at the same place in each.
#include <cstdint>

#include "export/picture/bounds_canvas.h"

namespace karvel::picture {

// In the drawing's coordinates, y up: the box from (x0, y0) to
// (x0 + width, top); top is y0 + height as the extents give it.
struct ViewBox {
  double x0 = 0, y0 = -1, width = 1, height = 1, top = 0;
  double larger() const { return width > height ? width : height; }
};

ViewBox view_box(const Box& extents);

// Which space a picture shows, from the number of elements each shows:
// paper space where the drawing was left in it (TILEMODE 0; title blocks,
// borders and notes often live there) or where model space shows
// nothing, and it shows something; else model space.
bool shows_paper_space(int tilemode, std::uint64_t model_elements, std::uint64_t paper_elements);

// A picture `pixels` wide on its larger side, as the SVG's width and
// height attributes say: its size in pixels, at least 1 by 1.
struct PixelSize {
  double width = 1, height = 1;
};
PixelSize pixel_size(const ViewBox& box, int pixels);

}  // namespace karvel::picture
