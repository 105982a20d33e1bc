#pragma once
// A drawing's model space as a PNG image (karvel-export -f png), drawn
// with cairo, antialiased, at the size and on the background the options
// give.
#include <ostream>

#include <karvel/drawing.h>

#include "export/picture/picture_options.h"

namespace karvel::picture {

// The image's size for a view box: what the options ask, aspect kept,
// each side from 1 to kLargestPixelSide.
struct ImageSize {
  int width = 1, height = 1;
};
ImageSize png_size(double box_width, double box_height, const PictureOptions& options);

// Writes the whole file. The stream's state tells whether the writes
// succeeded.
void write_png(const Drawing& drawing, std::ostream& out, const PictureOptions& options = {});

}  // namespace karvel::picture
