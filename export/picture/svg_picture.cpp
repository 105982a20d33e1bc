/*
 * Turns a drawing into one SVG element by walking its entities several times with one painter. The
 * measuring walk fills a bounds canvas for each space and decides which space is shown;
 * write_space then walks one space at a time into its own group, and write puts the root element,
 * title, description and closing notes around them. The extents and counts kept in the members
 * link the walks: the view boxes, the hidden flags and the group that viewports refer to all come
 * from the measuring walk, so it has to come first.
 */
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
    // A space parts each pair of hyphens: "a---b" becomes "a- - -b". A hyphen at the end is no
    // trouble, since the caller puts a space before the comment's end.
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
  // One walk fills both canvases, so that the choice of the space shown can weigh what each of
  // them holds.
  BoundsCanvas model, paper;
  measure_error_ = painter_.paint(model, &paper);
  model_extents_ = model.extents();
  paper_extents_ = paper.extents();
  paper_elements_ = paper.shown_elements();
  model_views_ = paper.model_views();
  paper_shown_ = picture::shows_paper_space(drawing_.header().tilemode, model.shown_elements(), paper.shown_elements());
  measured_ = true;
}

Error SvgPicture::write_space(XmlOut& out, bool paper) {
  const ViewBox box = view_box(paper ? paper_extents_ : model_extents_);
  const double larger = box.larger();
  // The painter needs the size and the space before paint is called below; the same painter serves
  // both spaces, so each call sets them anew.
  painter_.set_picture_size(larger);
  painter_.set_paper_space(paper);
  // One transform turns the drawing's y axis up; every coordinate below
  // is the drawing's own.
  Rgb black;
  char hex[8];
  // With y turned up, the box's upper edge comes first and negated: a top of 62.2 is written as
  // -62.2.
  out.put("<g id=\"karvel-").put(paper ? "paper" : "model").put("\" data-view-box=\"").number(box.x0).put(' ');
  out.number(-box.top).put(' ').number(box.width).put(' ').number(box.height).put('"');
  if (paper != paper_shown_) out.put(" display=\"none\"");
  out.put(" transform=\"scale(1 -1)\" fill=\"none\" stroke=\"");
  out.put(std::string_view(hex, write_hex(black, hex))).put("\" stroke-width=\"").number(larger / std::max(1, options_.pixels));
  out.put("\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n");
  // Where paper space's viewports show model space, they refer to a group
  // of its elements; its outer group, which may be hidden, carries the
  // look of the model picture alone.
  const bool referred = !paper && model_views_ > 0;
  if (referred) out.put("<g id=\"karvel-model-space\">\n");
  SvgCanvas canvas(out, painter_.dashes(), black);
  // The width is the one written as this group's stroke-width, one pixel in drawing units: 114.4
  // units over 1000 pixels give 0.1144.
  if (paper) canvas.set_model_reference("karvel-model-space", larger / std::max(1, options_.pixels));
  const Error error = painter_.paint(canvas);
  canvas.finish();
  if (referred) out.put("</g>\n");
  out.put("</g>\n");
  if (paper) views_left_out_ = painter_.views_left_out();
  // Added up over both spaces, while the views left out can only come from the walk of paper
  // space.
  inserts_cut_ += painter_.inserts_cut();
  return error;
}

void SvgPicture::write(XmlOut& out, bool xml_declaration) {
  if (!measured_) measure();
  // The local name hides the member function, hence this->.
  const Box& extents = this->extents();
  const ViewBox box = view_box(extents);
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
  out.put(release_name(header.version)).put("\" data-space=\"").put(paper_shown_ ? "paper" : "model").put('"');
  if (!extents.empty) {
    out.put(" data-extents=\"").number(extents.x0).put(' ').number(extents.y0).put(' ');
    out.number(extents.x1).put(' ').number(extents.y1).put('"');
  }
  out.put(">\n<title>").escaped(title()).put("</title>\n");
  out.put(paper_shown_ ? "<desc>Paper space" : "<desc>Model space");
  out.put(" in plan view, drawn by karvel from a drawing of version ");
  out.put(version_text(header.version)).put(" (release ").put(release_name(header.version)).put(")");
  if (has_paper_space()) out.put(paper_shown_ ? "; model space in its own group, hidden" : "; paper space in its own group, hidden");
  out.put("</desc>\n");

  // The sum starts afresh, so that a second call does not report the first one's inserts again.
  inserts_cut_ = 0;
  const Error error = write_space(out, false);
  if (has_paper_space()) write_space(out, true);
  if (options_.walk_error) *options_.walk_error = error;
  if (error) {
    out.put("<!-- the walk of the entities stopped early at offset ").integer(error.offset).put(": ");
    out.escaped(comment_text(painter_.decode(error.message))).put(" -->\n");
  }
  if (inserts_cut_ > 0)
    out.put("<!-- ").integer(static_cast<long long>(inserts_cut_))
        .put(" inserts not drawn whole: a block inserting itself, nesting too deep, or the limit of block entities reached -->\n");
  if (views_left_out_ > 0)
    out.put("<!-- ").integer(static_cast<long long>(views_left_out_))
        .put(" viewports drawn as their frames alone: a perspective view, a view their data does not hold whole, or more views than a picture draws -->\n");
  out.put("</svg>\n");
  out.flush();
}

}  // namespace karvel::picture
