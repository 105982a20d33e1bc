/*
 * Makes a picture in two stages. measure() must come first: it walks the drawing once, choosing
 * model or paper space and the box to show, and keeps a recording of the walk where that can stand
 * in for a second one. fit() turns the box into a matrix for a surface, and draw() replays the
 * recording or, without one, has the painter walk again with the size and space that measure()
 * set.
 */
#include "export/picture/cairo_picture.h"

#include <algorithm>
#include <ostream>

#include "export/picture/bounds_canvas.h"
#include "export/picture/cairo_canvas.h"
#include "export/picture/picture_title.h"

namespace karvel::picture {

CairoPicture::CairoPicture(const Drawing& drawing, const PictureOptions& options)
    : drawing_(drawing), options_(options), painter_(drawing, options) {}

const ViewBox& CairoPicture::measure() {
  BoundsCanvas model, paper;
  budget_.left = options_.recording_bytes;
  auto model_recording = std::make_unique<ElementRecording>(budget_);
  auto paper_recording = std::make_unique<ElementRecording>(budget_);
  RecordingCanvas model_canvas(model, *model_recording), paper_canvas(paper, *paper_recording);
  // One walk feeds both spaces, since which is shown depends on how many visible elements each
  // turns out to have.
  measured_error_ = painter_.paint(model_canvas, &paper_canvas);
  const bool shows_paper =
      shows_paper_space(drawing_.header().tilemode, model.shown_elements(), paper.shown_elements());
  const BoundsCanvas& shown = shows_paper ? paper : model;
  box_ = view_box(shown.extents());
  shown_elements_ = shown.shown_elements();
  // What the walk drew at one picture size is what a second walk would
  // draw at the picture's own, unless some figure follows the size; the
  // measuring walk draws no viewport's view of model space, which the
  // second walk draws clipped to its frame.
  auto& kept = shows_paper ? paper_recording : model_recording;
  // An overflowed recording lacks elements, so it is not kept either.
  if (!kept->overflowed() && !painter_.sized_by_picture() && shown.model_views() == 0) recording_ = std::move(kept);
  painter_.set_picture_size(box_.larger());
  painter_.set_paper_space(shows_paper);
  return box_;
}

std::string CairoPicture::title() const { return picture_title(drawing_, options_); }

cairo_matrix_t CairoPicture::fit(double x, double y, double width, double height) const {
  // The smaller ratio makes the whole box fit, and the rest is split evenly: a box of 200 by 100
  // in a 400 by 400 area gets the scale 2, with 100 free above and below. The scale of y is
  // negative because surfaces count downwards, which puts the box's top at the upper edge.
  const double scale = std::min(width / box_.width, height / box_.height);
  const double left = x + (width - box_.width * scale) / 2, top = y + (height - box_.height * scale) / 2;
  cairo_matrix_t m;
  cairo_matrix_init(&m, scale, 0.0, 0.0, -scale, left - scale * box_.x0, top + scale * box_.top);
  return m;
}

void CairoPicture::draw(cairo_t* cr, const cairo_matrix_t& to_device, double hairline, bool raster) {
  CairoCanvas canvas(cr, to_device, hairline, painter_.dashes(), raster);
  Error error;
  if (recording_) {
    draw_recording(*recording_, canvas);
    // A replay meets no errors of its own, so the measuring walk's error is reported.
    error = measured_error_;
    if (options_.on_walk_spared) options_.on_walk_spared();
  } else {
    error = painter_.paint(canvas);
  }
  canvas.finish();
  if (options_.walk_error) *options_.walk_error = error;
}

void draw_recording(const ElementRecording& recording, CairoCanvas& canvas) {
  using Element = ElementRecording::Element;
  struct Verdict {
    bool known = false;
    CairoCanvas::Verdict verdict = CairoCanvas::Verdict::nothing;
    CairoCanvas::FilterKey key;
  };
  // One verdict for each distinct element, however often it occurs: for 1000 occurrences the key
  // is computed once and the filter asked 1000 times. This holds because no group or view is
  // opened during the replay, so an element's classification cannot change.
  std::vector<Verdict> verdicts(recording.distinct());
  Path path;
  recording.for_each([&](std::uint32_t index) {
    // Cairo's error state is permanent, so nothing drawn after it would appear.
    if (canvas.stopped()) return false;
    const Element& e = recording.element(index);
    const ElementInfo info = recording.info(e);
    Verdict& v = verdicts[index];
    if (!v.known) {
      v.known = true;
      if (e.kind == Element::path) {
        recording.path_of(e, path);
        v.verdict = canvas.classify_path(info, path, e.paint, e.stroke_width, v.key);
      } else if (e.kind == Element::ellipse) {
        const PathStep s = recording.ellipse_of(e);
        v.verdict = canvas.classify_ellipse(info, s.center, s.u, s.v, v.key);
      } else {
        v.verdict = canvas.classify_text(info, recording.placement_of(e), recording.characters_of(e), v.key);
      }
    }
    if (v.verdict == CairoCanvas::Verdict::nothing) return true;
    if (v.verdict == CairoCanvas::Verdict::filtered && canvas.repeats(v.key)) return true;
    if (e.kind == Element::path) {
      // The path is one buffer shared by all elements and may hold another's steps by now, so it
      // is read again.
      recording.path_of(e, path);
      canvas.draw_path(info, path, e.paint, e.stroke_width);
    } else if (e.kind == Element::ellipse) {
      const PathStep s = recording.ellipse_of(e);
      canvas.draw_ellipse(info, s.center, s.u, s.v);
    } else {
      canvas.draw_text(info, recording.placement_of(e), recording.characters_of(e));
    }
    return true;
  });
}

// The closure must point to a std::ostream. A stream that has failed, for instance at an output
// limit, is reported as a write error, which puts the cairo surface into its error state.
cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace karvel::picture
