#pragma once
// A drawing drawn with cairo, in two walks of its entities as the SVG is:
// the first measures the extents of both spaces, the second draws each
// element of the space the picture shows (shows_paper_space) as it comes
// onto the surface of the PNG or the PDF.
#include <cstdint>
#include <string>

#include <cairo.h>

#include <karvel/drawing.h>

#include "export/picture/painter.h"
#include "export/picture/picture_options.h"
#include "export/picture/view_box.h"

namespace karvel::picture {

class CairoPicture {
 public:
  CairoPicture(const Drawing& drawing, const PictureOptions& options);

  // The first walk: what the picture shows (the same box as the SVG's).
  const ViewBox& measure();
  // How many paths, ellipses and texts the first walk found shown.
  std::uint64_t shown_elements() const { return shown_elements_; }
  std::string title() const;

  // The second walk. `to_device` takes the drawing's coordinates to the
  // surface's, `hairline` is the width of a plain line on the surface.
  // Hands the walk's error to the options' walk_error.
  void draw(cairo_t* cr, const cairo_matrix_t& to_device, double hairline, bool raster);

  // The matrix that fits the box into a `width` by `height` rectangle at
  // (x, y) of the surface, centred, y turned down.
  cairo_matrix_t fit(double x, double y, double width, double height) const;

 private:
  const Drawing& drawing_;
  const PictureOptions& options_;
  Painter painter_;
  ViewBox box_;
  std::uint64_t shown_elements_ = 0;
};

// cairo's writer into a std::ostream (the closure): a failed stream stops
// cairo with a write error.
cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length);

}  // namespace karvel::picture
