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
  painter_.paint(model, &paper);
  const bool shows_paper =
      shows_paper_space(drawing_.header().tilemode, model.shown_elements(), paper.shown_elements());
  const BoundsCanvas& shown = shows_paper ? paper : model;
  box_ = view_box(shown.extents());
  shown_elements_ = shown.shown_elements();
  painter_.set_picture_size(box_.larger());
  painter_.set_paper_space(shows_paper);
  return box_;
}

std::string CairoPicture::title() const { return picture_title(drawing_, options_); }

cairo_matrix_t CairoPicture::fit(double x, double y, double width, double height) const {
  const double scale = std::min(width / box_.width, height / box_.height);
  const double left = x + (width - box_.width * scale) / 2, top = y + (height - box_.height * scale) / 2;
  cairo_matrix_t m;
  cairo_matrix_init(&m, scale, 0.0, 0.0, -scale, left - scale * box_.x0, top + scale * box_.top);
  return m;
}

void CairoPicture::draw(cairo_t* cr, const cairo_matrix_t& to_device, double hairline, bool raster) {
  CairoCanvas canvas(cr, to_device, hairline, painter_.dashes(), raster);
  const Error error = painter_.paint(canvas);
  canvas.finish();
  if (options_.walk_error) *options_.walk_error = error;
}

cairo_status_t write_to_stream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace karvel::picture
