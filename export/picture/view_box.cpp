/*
 * Turns measured extents into the box a picture shows, chooses between model and paper space, and
 * scales the box to whole pixels.
 */
#include "export/picture/view_box.h"

#include <algorithm>
#include <cmath>

namespace karvel::picture {

ViewBox view_box(const Box& extents) {
  if (extents.empty) return {};
  const double w = extents.x1 - extents.x0, h = extents.y1 - extents.y0;
  double size = std::max(w, h);
  // A lone point has no size, so one is taken from its coordinates: at (5000, 20) it is 5, which
  // makes the margin 0.1 and the box 0.2 by 0.2.
  if (!(size > 0.0)) size = std::max({1.0, std::fabs(extents.x0), std::fabs(extents.y0)}) * 1e-3;
  const double margin = size * 0.02;
  return {extents.x0 - margin, extents.y0 - margin, w + 2 * margin, h + 2 * margin, extents.y1 + margin};
}

bool shows_paper_space(int tilemode, std::uint64_t model_elements, std::uint64_t paper_elements) {
  return paper_elements > 0 && (tilemode == 0 || model_elements == 0);
}

PixelSize pixel_size(const ViewBox& box, int pixels) {
  pixels = std::max(1, pixels);
  const double larger = box.larger();
  return {std::max(1.0, std::round(pixels * box.width / larger)), std::max(1.0, std::round(pixels * box.height / larger))};
}

}  // namespace karvel::picture
