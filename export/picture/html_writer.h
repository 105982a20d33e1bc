#pragma once
// A drawing as one self-contained HTML page (karvel-export -f html): the
// SVG picture with pan and zoom, a layer panel, the drawing's name,
// version and extents, and the properties of the entity under the
// pointer. The page loads nothing: its style and script are inside it, so
// it works opened from the local disk.
#include <ostream>

#include <karvel/drawing.h>

#include "export/picture/picture_options.h"

namespace karvel::picture {

void write_html(const Drawing& drawing, std::ostream& out, const PictureOptions& options = {});

}  // namespace karvel::picture
