#include "export/picture/svg_picture.h"

#include <algorithm>
#include <cmath>

#include "export/picture/picture_title.h"
#include "export/picture/svg_canvas.h"
#include "export/picture/view_box.h"

namespace karvel::picture {
namespace {

// "--" may not stand inside an XML comment.
std::string comment_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
    out += c;
  }
  return out;
}

}  // namespace

SvgPicture::SvgPicture(const Drawing& drawing, const PictureOptions& options)
    : drawing_(drawing), options_(options), painter_(drawing, options) {}

std::string SvgPicture::title() const { return picture_title(drawing_, options_); }

void SvgPicture::measure() {
  BoundsCanvas bounds;
  measure_error_ = painter_.paint(bounds);
  extents_ = bounds.extents();
  measured_ = true;
}

void SvgPicture::write(XmlOut& out, bool xml_declaration) {
  if (!measured_) measure();
  const ViewBox box = view_box(extents_);
  const double larger = box.larger();
  painter_.set_picture_size(larger);
  const int pixels = std::max(1, options_.pixels);
  const PixelSize size = pixel_size(box, pixels);
  const Header& header = drawing_.header();

  if (xml_declaration) out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"").number(size.width);
  // The root group turns y up, so the box's top is -top.
  out.put("\" height=\"").number(size.height).put("\" viewBox=\"").number(box.x0).put(' ');
  out.number(-box.top).put(' ');
  out.number(box.width).put(' ').number(box.height).put("\" font-family=\"sans-serif\" xml:space=\"preserve\"");
  out.put(" data-version=\"").put(version_text(header.version)).put("\" data-release=\"");
  out.put(release_name(header.version)).put('"');
  if (!extents_.empty) {
    out.put(" data-extents=\"").number(extents_.x0).put(' ').number(extents_.y0).put(' ');
    out.number(extents_.x1).put(' ').number(extents_.y1).put('"');
  }
  out.put(">\n<title>").escaped(title()).put("</title>\n");
  out.put("<desc>Model space in plan view, drawn by karvel from a drawing of version ");
  out.put(version_text(header.version)).put(" (release ").put(release_name(header.version)).put(")</desc>\n");

  // One transform turns the drawing's y axis up; every coordinate below
  // is the drawing's own.
  Rgb black;
  char hex[8];
  out.put("<g id=\"karvel-model\" transform=\"scale(1 -1)\" fill=\"none\" stroke=\"");
  out.put(std::string_view(hex, write_hex(black, hex))).put("\" stroke-width=\"").number(larger / pixels);
  out.put("\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n");
  SvgCanvas canvas(out, painter_.dashes(), black);
  const Error error = painter_.paint(canvas);
  canvas.finish();
  if (options_.walk_error) *options_.walk_error = error;
  out.put("</g>\n");
  if (error) {
    out.put("<!-- the walk of the entities stopped early at offset ").integer(error.offset).put(": ");
    out.escaped(comment_text(painter_.decode(error.message))).put(" -->\n");
  }
  if (painter_.inserts_cut() > 0)
    out.put("<!-- ").integer(static_cast<long long>(painter_.inserts_cut()))
        .put(" inserts not drawn whole: a block inserting itself, nesting too deep, or the limit of block entities reached -->\n");
  out.put("</svg>\n");
  out.flush();
}

}  // namespace karvel::picture
