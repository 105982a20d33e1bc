#pragma once
// A drawing drawn with cairo onto the surface of the PNG or the PDF. The
// walk of its entities measures the extents of both spaces and records
// what each shows (element_recording.h); where the recording of the space
// the picture shows (shows_paper_space) kept it all, the picture is drawn
// from it, else a second walk draws each element as it comes, as the SVG
// is drawn.
#include <cstdint>
#include <memory>
#include <string>

#include <cairo.h>

#include <karvel/drawing.h>

#include "export/picture/cairo_canvas.h"
#include "export/picture/element_recording.h"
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

  // Draws the picture, from the recording or by the second walk.
  // `to_device` takes the drawing's coordinates to the surface's,
  // `hairline` is the width of a plain line on the surface. Hands the
  // walk's error to the options' walk_error.
  void draw(cairo_t* cr, const cairo_matrix_t& to_device, double hairline, bool raster);
  // Whether draw() draws from the recording.
  bool recorded() const { return recording_ != nullptr; }

  // The matrix that fits the box into a `width` by `height` rectangle at
  // (x, y) of the surface, centred, y turned down.
  cairo_matrix_t fit(double x, double y, double width, double height) const;

 private:
  const Drawing& drawing_;
  const PictureOptions& options_;
  Painter painter_;
  ViewBox box_;
  std::uint64_t shown_elements_ = 0;
  RecordingBudget budget_;
  std::unique_ptr<ElementRecording> recording_;  // none: draw() walks again
  Error measured_error_;  // why the first walk stopped
};

// Draws what `recording` holds onto `canvas` as the walk it was recorded
// from draws it: the same calls in the same order, but that an element the
// repeat filter skips is found by its key, made once for all its repeats.
void draw_recording(const ElementRecording& recording, CairoCanvas& canvas);

// cairo's writer into a std::ostream (the closure): a failed stream stops
// cairo with a write error.
cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length);

}  // namespace karvel::picture
