#pragma once
// A drawing as an SVG picture, in walks of its entities: the first
// measures the extents of what is drawn in each space, the second writes
// each element of model space as it is drawn, so that memory stays flat
// whatever the drawing's size, and a third paper space where it holds
// anything. Both are groups of the picture; the one the drawing was left
// in is shown (shows_paper_space), the other hidden, and each says the
// view box that shows it.
#include <cstdint>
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
  // The extents measured of the space shown; empty for a drawing with
  // nothing to draw.
  const Box& extents() const { return paper_shown_ ? paper_extents_ : model_extents_; }
  // Whether the picture shows paper space, and whether it holds it.
  bool shows_paper_space() const { return paper_shown_; }
  bool has_paper_space() const { return paper_elements_ > 0; }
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
  // Writes the group of one space; the walk's error.
  Error write_space(XmlOut& out, bool paper);

  Box model_extents_, paper_extents_;
  std::uint64_t paper_elements_ = 0;
  bool paper_shown_ = false;
  std::uint64_t inserts_cut_ = 0;
  std::uint64_t model_views_ = 0;     // viewports of paper space that show model space
  std::uint64_t views_left_out_ = 0;  // and those that cannot
  Error measure_error_;
  bool measured_ = false;
};

}  // namespace karvel::picture
