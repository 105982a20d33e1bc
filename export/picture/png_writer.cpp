/*
 * Renders a drawing into an in-memory cairo image and hands the pixels to write_png_image. The
 * measured view box has to come first, as png_size derives the image's size from its aspect and
 * the options. A failure of the surface or of the encoder ends as badbit on the stream.
 */
#include "export/picture/png_writer.h"

#include <algorithm>
#include <cmath>

#include "export/picture/cairo_picture.h"
#include "export/picture/png_encoding.h"

namespace karvel::picture {
namespace {

constexpr int kDefaultWidth = 1024;

int side(double pixels) {
  // The negated test sends NaN as well as sizes below one pixel to 1.
  if (!(pixels >= 1.0)) return 1;
  return static_cast<int>(std::min<double>(kLargestPixelSide, std::round(pixels)));
}

}  // namespace

ImageSize png_size(double box_width, double box_height, const PictureOptions& options) {
  const double aspect = box_height / box_width;  // the view box is never empty
  // Zero stands for a side not given, and a negative option is treated the same way.
  const int width = std::clamp(options.png_width, 0, kLargestPixelSide);
  const int height = std::clamp(options.png_height, 0, kLargestPixelSide);
  double w = width, h = height;
  // A 200 by 100 box asked for at 800x300 has aspect 0.5; 800 * 0.5 passes 300, so the width
  // becomes 300 / 0.5 = 600.
  if (width > 0 && height > 0) {
    // Inside both: the side that binds sets the scale.
    if (width * aspect > height) w = height / aspect;
    else h = width * aspect;
  } else if (height > 0) {
    w = height / aspect;
  } else {
    w = width > 0 ? width : kDefaultWidth;
    h = w * aspect;
  }
  // A long thin drawing: the other side is kept within the largest.
  if (w > kLargestPixelSide) {
    // h is scaled before w is overwritten, as the ratio needs the old w. A 100 by 1 box at height
    // 1000 wants a width of 100000, and ends as 16384 by 164.
    h *= kLargestPixelSide / w;
    w = kLargestPixelSide;
  }
  if (h > kLargestPixelSide) {
    w *= kLargestPixelSide / h;
    h = kLargestPixelSide;
  }
  return {side(w), side(h)};
}

void write_png(const Drawing& drawing, std::ostream& out, const PictureOptions& options) {
  CairoPicture picture(drawing, options);
  const ViewBox& box = picture.measure();
  const ImageSize size = png_size(box.width, box.height, options);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  cairo_t* cr = cairo_create(surface);
  if (!options.background.transparent) {
    const Rgb c = options.background.color;
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_paint(cr);
  }
  // Lines without a width of their own are one pixel wide here, whatever the image's size.
  picture.draw(cr, picture.fit(0, 0, size.width, size.height), 1.0, true);
  cairo_destroy(cr);
  // cairo asks for a flush before its pixels are read directly.
  cairo_surface_flush(surface);
  // The status is tested first, so the pixels of a failed surface are not read.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      !write_png_image(cairo_image_surface_get_data(surface), size.width, size.height,
                       cairo_image_surface_get_stride(surface), options.background.transparent, out))
    out.setstate(std::ios::badbit);
  cairo_surface_destroy(surface);
  out.flush();
}

}  // namespace karvel::picture
