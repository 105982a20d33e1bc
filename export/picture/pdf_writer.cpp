/*
 * Puts one drawing on a single PDF page that cairo streams to the caller's ostream. The measuring
 * walk comes first, because its box turns the page and its element count chooses between vector
 * lines and an embedded image. The surface is then made at its final size, given its metadata and
 * painted from the back: background, then drawing. A cairo error found once the surface is
 * finished becomes badbit on the stream, which is how a caller learns of failure.
 */
#include "export/picture/pdf_writer.h"

#include <algorithm>
#include <string>

#include <cairo-pdf.h>

#include <karvel/version.h>

#include "export/picture/cairo_picture.h"

namespace karvel::picture {
namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 210 mm becomes about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// cairo takes "YYYY-MM-DDThh:mm:ss"; the drawing's stamps carry
// milliseconds too.
std::string pdf_date(const std::string& iso) { return iso.substr(0, std::min<std::size_t>(iso.size(), 19)); }

}  // namespace

void write_pdf(const Drawing& drawing, std::ostream& out, const PictureOptions& options) {
  CairoPicture picture(drawing, options);
  const ViewBox& box = picture.measure();
  // The long side of the sheet along the long side of the drawing.
  const double long_side = std::max(options.page.width_mm, options.page.height_mm);
  // Taking the longer and shorter side first makes the orientation in which the page was given
  // irrelevant: 210x297 and 297x210 give the same sheet.
  const double short_side = std::min(options.page.width_mm, options.page.height_mm);
  // A square drawing counts as portrait. On A4 a 200 by 100 box gets a page of about 841.9 by
  // 595.3 points.
  const bool landscape = box.width > box.height;
  const double width = (landscape ? long_side : short_side) * kPointsPerMm;
  const double height = (landscape ? short_side : long_side) * kPointsPerMm;
  const double margin = kPageMarginMm * kPointsPerMm;

  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_to_stream, &out, width, height);
  const Header& header = drawing.header();
  const std::string title = picture.title();
  const bool as_image = picture.shown_elements() > kLargestVectorPage;
  std::string subject = std::string("Model space in plan view of a drawing of version ") +
                        version_text(header.version) + " (release " + release_name(header.version) + ")";
  if (as_image)
    subject += ", drawn as an image: its " + std::to_string(picture.shown_elements()) +
               " elements are more than a vector page holds";
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, subject.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, version_text(header.version));
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "karvel-export " KARVEL_VERSION_STRING);
  if (!options.created.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, pdf_date(options.created).c_str());
  if (!options.updated.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, pdf_date(options.updated).c_str());

  cairo_t* cr = cairo_create(surface);
  const Rgb paper{255, 255, 255};
  // White and transparent both leave the page unpainted, as a PDF page without a fill shows as
  // white paper.
  if (!options.background.transparent && !(options.background.color == paper)) {
    const Rgb c = options.background.color;
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_paint(cr);
  }
  const double inner_width = width - 2 * margin, inner_height = height - 2 * margin;
  if (!as_image) {
    picture.draw(cr, picture.fit(margin, margin, inner_width, inner_height), kHairlineMm * kPointsPerMm, false);
  } else {
    // The resolution drops only where the longer side would pass the pixel limit. An inner side of
    // 1000 mm is about 2835 points, so 6000 * 72 / 2835 gives some 152 dpi instead of 300.
    const double dpi = std::min(kPageImageDpi, kLargestPageImageSide * 72.0 / std::max(inner_width, inner_height));
    const double pixels_per_point = dpi / 72.0;
    const int w = std::max(1, static_cast<int>(inner_width * pixels_per_point));
    const int h = std::max(1, static_cast<int>(inner_height * pixels_per_point));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* image_cr = cairo_create(image);
    // The image is drawn in its own pixels from (0, 0), so the hairline is scaled as well: 0.25 mm
    // at 300 dpi is about 2.95 pixels. A new ARGB32 surface starts transparent, which lets the
    // page's background show through.
    picture.draw(image_cr, picture.fit(0, 0, w, h), kHairlineMm * kPointsPerMm * pixels_per_point, true);
    cairo_destroy(image_cr);
    cairo_save(cr);
    cairo_translate(cr, margin, margin);
    // w and h were cut to whole pixels, so each axis gets its own exact ratio to fill the inner
    // rectangle.
    cairo_scale(cr, inner_width / w, inner_height / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through the stream callback, so the status is read after
  // it, and before the surface is destroyed.
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) out.setstate(std::ios::badbit);
  cairo_surface_destroy(surface);
  out.flush();
}

}  // namespace karvel::picture
