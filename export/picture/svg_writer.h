#pragma once
// A drawing's model space as an SVG file (karvel-export -f svg).
#include <ostream>

#include <karvel/drawing.h>

#include "export/picture/picture_options.h"

namespace karvel::picture {

// Writes the whole file. The stream's state tells whether the writes
// succeeded.
void write_svg(const Drawing& drawing, std::ostream& out, const PictureOptions& options = {});

}  // namespace karvel::picture
