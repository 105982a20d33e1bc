#include "export/picture/svg_picture.h"

#include <algorithm>
#include <cmath>

#include "export/picture/svg_canvas.h"

namespace karvel::picture {
namespace {

// What the picture shows: the extents with a margin, never of zero size.
struct ViewBox {
  double x = 0, y = 0, width = 1, height = 1;
};

ViewBox view_box(const Box& extents) {
  if (extents.empty) return {};
  const double w = extents.x1 - extents.x0, h = extents.y1 - extents.y0;
  double size = std::max(w, h);
  if (!(size > 0.0)) size = std::max({1.0, std::fabs(extents.x0), std::fabs(extents.y0)}) * 1e-3;
  const double margin = size * 0.02;
  // The root group turns y up, so the box's top is the extents' -y1.
  return {extents.x0 - margin, -(extents.y1 + margin), w + 2 * margin, h + 2 * margin};
}

// "--" may not stand inside an XML comment.
std::string comment_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-' && !out.empty() && out.back() == '-') out += ' ';
    out += c;
  }
  return out;
}

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SvgPicture::SvgPicture(const Drawing& drawing, const PictureOptions& options)
    : drawing_(drawing), options_(options), painter_(drawing, options) {}

std::string SvgPicture::title() const {
  if (!options_.name.empty()) return options_.name;
  // A file name is no text of the drawing: its bytes are UTF-8 where valid.
  return xml_safe(valid_utf8(base_name(drawing_.path())));
}

void SvgPicture::measure() {
  BoundsCanvas bounds;
  measure_error_ = painter_.paint(bounds);
  extents_ = bounds.extents();
  measured_ = true;
}

void SvgPicture::write(XmlOut& out, bool xml_declaration) {
  if (!measured_) measure();
  const ViewBox box = view_box(extents_);
  const double larger = std::max(box.width, box.height);
  painter_.set_picture_size(larger);
  const int pixels = std::max(1, options_.pixels);
  const double w_px = std::max(1.0, std::round(pixels * box.width / larger));
  const double h_px = std::max(1.0, std::round(pixels * box.height / larger));
  const Header& header = drawing_.header();

  if (xml_declaration) out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"").number(w_px);
  out.put("\" height=\"").number(h_px).put("\" viewBox=\"").number(box.x).put(' ').number(box.y).put(' ');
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
