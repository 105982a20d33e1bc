#pragma once
// A drawing as an SVG picture, in two walks of its entities: the first
// measures the extents of what is drawn, the second writes each element
// as it is drawn, so that memory stays flat whatever the drawing's size.
#include <string>
#include <vector>

#include "export/picture/bounds_canvas.h"
#include "export/picture/painter.h"
#include "export/picture/picture_options.h"
#include "export/picture/xml_out.h"

namespace karvel::picture {

class SvgPicture {
 public:
  SvgPicture(const Drawing& drawing, const PictureOptions& options);

  // The first walk.
  void measure();
  // The extents measured; empty for a drawing with nothing to draw.
  const Box& extents() const { return extents_; }
  // The layers of the layer table, names in UTF-8.
  const std::vector<LayerLook>& layers() const { return painter_.layers(); }
  // The title: the options' name, else the drawing's file name.
  std::string title() const;

  // The second walk: the <svg> element and everything in it, with an XML
  // declaration before it for a file of its own.
  void write(XmlOut& out, bool xml_declaration);

 private:
  const Drawing& drawing_;
  const PictureOptions& options_;
  Painter painter_;
  Box extents_;
  Error measure_error_;
  bool measured_ = false;
};

}  // namespace karvel::picture
