/*
 * Measures the drawing first, then streams the picture to the output as a standalone file with its
 * XML declaration.
 */
#include "export/picture/svg_writer.h"

#include "export/picture/svg_picture.h"

namespace karvel::picture {

void write_svg(const Drawing& drawing, std::ostream& out, const PictureOptions& options) {
  SvgPicture picture(drawing, options);
  picture.measure();
  XmlOut xml(out);
  picture.write(xml, true);
}

}  // namespace karvel::picture
