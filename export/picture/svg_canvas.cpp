/*
 * Writes picture elements as SVG text in the order they arrive. groups_ is a stack of the looks
 * that the open groups hand down, with the root's look at the bottom, so an element states only
 * what differs from the top. The calls that draw an element or open a group go through enter,
 * which may close one layer run and start another, then through attributes. A walked view sets the
 * stack aside until end_view, and finish closes whatever is still open above the root.
 */
#include "export/picture/svg_canvas.h"

#include <cmath>
#include <numbers>

#include "export/picture/ellipse_axes.h"

namespace karvel::picture {
namespace {

constexpr double kPi = std::numbers::pi;

// The point at parameter t, with t = 0 at center + u. The axes u and v need not be perpendicular.
Vec2 on_ellipse(const PathStep& s, double t) {
  return {s.center.x + s.u.x * std::cos(t) + s.v.x * std::sin(t),
          s.center.y + s.u.y * std::cos(t) + s.v.y * std::sin(t)};
}

}  // namespace

// Maps an index out of range and a continuous pattern both to -1, so that two ways of saying solid
// compare equal and no needless dash attribute is written.
int SvgCanvas::canonical(int dash) const {
  const bool dashed = dash >= 0 && dash < static_cast<int>(dashes_.size()) && !dashes_[dash].continuous();
  return dashed ? dash : -1;
}

SvgCanvas::SvgCanvas(XmlOut& out, const std::vector<DashArray>& dashes, Rgb root) : out_(out), dashes_(dashes) {
  // The root entry has no closing tag written by this class; the loops that close groups stop
  // above it, so groups_.back() stays valid.
  groups_.push_back({nullptr, root, -1, false});
}

void SvgCanvas::enter(const ElementInfo& info) {
  const std::size_t top_level = run_open_ ? 2 : 1;
  // A deeper stack means an opened group is being filled. Runs exist only at the top level, so
  // nothing changes until that group is closed.
  if (groups_.size() != top_level) return;
  const LayerLook* layer = info.style.layer;
  // A run holds entities of one layer shown or hidden alike: an insert on
  // a layer that is off is not hidden as a whole (what it holds on other
  // layers shows), so it does not join a hidden run of its layer.
  if (run_open_ && groups_.back().layer == layer && groups_.back().hidden == info.style.hidden) return;
  if (run_open_) {
    out_.put("</g>\n");
    groups_.pop_back();
    run_open_ = false;
  }
  // An element without a layer goes straight under the root.
  if (!layer) return;
  out_.put("<g data-layer=\"").escaped(layer->name).put('"');
  // Any earlier run has been popped by now, so back() is the root, and the colour and dash are
  // compared with what the new group inherits.
  if (!(layer->color == groups_.back().color)) {
    char hex[8];
    out_.put(" stroke=\"").put(std::string_view(hex, write_hex(layer->color, hex))).put('"');
  }
  const int dash = canonical(layer->dash);
  if (dash != groups_.back().dash) dash_attributes(dash, groups_.back().dash);
  if (info.style.hidden) out_.put(" display=\"none\"");
  out_.put(">\n");
  // Pushed after its attributes are written, since those were compared with the outer look.
  groups_.push_back({layer, layer->color, dash, info.style.hidden});
  run_open_ = true;
}

// Writes the change from the inherited dash `outer` to `dash`. SVG inherits the pattern and its
// offset separately, so a solid line needs an explicit "none", and an inherited offset has to be
// reset even where the new one is zero: outer offset 2 and own offset 0 write
// stroke-dashoffset="0".
void SvgCanvas::dash_attributes(int dash, int outer) {
  const bool has = dash >= 0 && dash < static_cast<int>(dashes_.size()) && !dashes_[dash].continuous();
  const double outer_offset =
      (outer >= 0 && outer < static_cast<int>(dashes_.size())) ? dashes_[outer].offset : 0.0;
  if (!has) {
    out_.put(" stroke-dasharray=\"none\"");
    if (outer_offset != 0.0) out_.put(" stroke-dashoffset=\"0\"");
    return;
  }
  const DashArray& d = dashes_[dash];
  out_.put(" stroke-dasharray=\"");
  for (std::size_t i = 0; i < d.lengths.size(); ++i) {
    if (i) out_.put(' ');
    out_.number(d.lengths[i]);
  }
  out_.put('"');
  if (d.offset != 0.0 || outer_offset != 0.0) out_.put(" stroke-dashoffset=\"").number(d.offset).put('"');
}

// Compares with the top of groups_, so it runs after enter and, for a group, before that group's
// own look is pushed.
void SvgCanvas::attributes(const ElementInfo& info, Paint paint) {
  const GroupLook& top = groups_.back();
  if (info.type) out_.put(" data-type=\"").put(info.type).put('"');
  if (info.style.layer && info.style.layer != top.layer)
    out_.put(" data-layer=\"").escaped(info.style.layer->name).put('"');
  char hex[8];
  const std::string_view color(hex, write_hex(info.style.color, hex));
  if (paint != Paint::fill_only && !(info.style.color == top.color)) out_.put(" stroke=\"").put(color).put('"');
  // Fill is written wherever it is used, as the stack keeps no fill colour to compare with.
  if (paint != Paint::stroke) out_.put(" fill=\"").put(color).put('"');
  if (paint == Paint::fill_only) out_.put(" stroke=\"none\"");
  const int dash = canonical(info.style.dash);
  if (paint != Paint::fill_only && dash != top.dash) dash_attributes(dash, top.dash);
  // Hidden also inside a hidden group when its layer is another, so that
  // showing the group's layer alone does not show it.
  if (info.style.hidden && (!top.hidden || info.style.layer != top.layer)) out_.put(" display=\"none\"");
  out_.put(info.data);
}

// Writes one SVG arc command, which starts at the current point and gives only radii, rotation,
// two flags and the end. ellipse_axes supplies the radii and the angle from u and v.
void SvgCanvas::arc_data(const PathStep& s, double t0, double t1) {
  const Axes axes = ellipse_axes(s.u, s.v);
  // The stored end point is used only for the piece that reaches s.t1, so the arc meets the next
  // step without a rounding gap. The middle of a split arc is computed.
  const Vec2 end = (s.exact_end && t1 == s.t1) ? s.point : on_ellipse(s, t1);
  // A positive cross product means that t runs from the x axis towards the y axis, which is SVG's
  // sweep flag 1: u = (1, 0), v = (0, 1) gives 1. This relies on t0 being less than t1.
  const bool counter_clockwise = s.u.x * s.v.y - s.u.y * s.v.x > 0;
  out_.put('A').number(axes.rx).put(' ').number(axes.ry).put(' ').number(axes.degrees);
  out_.put(t1 - t0 > kPi ? " 1" : " 0").put(counter_clockwise ? " 1 " : " 0 ");
  out_.number(end.x).put(' ').number(end.y);
}

void SvgCanvas::path_data(const Path& path) {
  for (const PathStep& s : path.steps) {
    switch (s.kind) {
      case PathStep::move: out_.put('M').number(s.point.x).put(' ').number(s.point.y); break;
      case PathStep::line: out_.put('L').number(s.point.x).put(' ').number(s.point.y); break;
      case PathStep::close: out_.put('Z'); break;
      case PathStep::arc:
        // An SVG arc cannot end where it starts: a whole turn is two halves.
        if (s.t1 - s.t0 > 1.5 * kPi) {
          // Arcs past 270 degrees are split too, as the ends of a nearly whole turn could be
          // written as the same numbers, and SVG drops such an arc. A turn from 0 to 2 pi is cut
          // at pi.
          const double mid = (s.t0 + s.t1) / 2;
          arc_data(s, s.t0, mid);
          arc_data(s, mid, s.t1);
        } else {
          arc_data(s, s.t0, s.t1);
        }
        break;
    }
  }
}

void SvgCanvas::path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) {
  // Comes before the tag is begun, as it may itself write the end of one group and the start of
  // another.
  enter(info);
  out_.put("<path");
  attributes(info, paint);
  // Zero means no width of its own: the element then inherits the stroke width around it.
  if (stroke_width > 0.0)
    out_.put(" stroke-width=\"").number(stroke_width).put("\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\"");
  out_.put(" d=\"");
  path_data(path);
  out_.put("\"/>\n");
}

void SvgCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  enter(info);
  const double ru = std::hypot(u.x, u.y), rv = std::hypot(v.x, v.y);
  const double tolerance = 1e-9 * std::max(ru, rv);
  // A circle needs axes of equal length at right angles. The dot product is a length squared, so
  // its tolerance is multiplied by the radius once more. Axes (5, 0) and (0, 5) give r = 5, while
  // (5, 0) and (0, 3) go on to the path below.
  if (std::fabs(ru - rv) <= tolerance && std::fabs(u.x * v.x + u.y * v.y) <= tolerance * std::max(ru, rv)) {
    out_.put("<circle");
    attributes(info, Paint::stroke);
    out_.put(" cx=\"").number(center.x).put("\" cy=\"").number(center.y).put("\" r=\"").number(ru).put("\"/>\n");
    return;
  }
  // Starts at center + u, where the arc has t = 0; path_data cuts the full turn into halves.
  Path whole;
  whole.move_to({center.x + u.x, center.y + u.y});
  whole.arc(center, u, v, 0.0, 2 * kPi);
  whole.close();
  out_.put("<path");
  attributes(info, Paint::stroke);
  out_.put(" d=\"");
  path_data(whole);
  out_.put("\"/>\n");
}

void SvgCanvas::text(const ElementInfo& info, const TextPlacement& t, std::string_view utf8) {
  enter(info);
  out_.put("<text");
  ElementInfo filled = info;
  attributes(filled, Paint::fill_only);
  // The glyphs of SVG grow downwards; the picture's y points up.
  out_.put(" transform=\"matrix(").number(t.a).put(' ').number(t.b).put(' ').number(-t.c).put(' ');
  // The second column is the glyph's y axis, hence the two minus signs: upright text with a = 1
  // and d = 1 gets matrix(1 0 0 -1 e f).
  out_.number(-t.d).put(' ').number(t.e).put(' ').number(t.f).put(")\" font-size=\"").number(t.font_size).put('"');
  // Other anchor values write nothing, which leaves SVG's default, the start of the text.
  if (t.anchor == 1) out_.put(" text-anchor=\"middle\"");
  if (t.anchor == 2) out_.put(" text-anchor=\"end\"");
  if (t.fit_length > 0.0)
    out_.put(" textLength=\"").number(t.fit_length).put("\" lengthAdjust=\"spacingAndGlyphs\"");
  if (!t.font.empty()) out_.put(" data-font=\"").escaped(t.font).put('"');
  out_.put('>').escaped(utf8).put("</text>\n");
}

void SvgCanvas::open_group(const ElementInfo& info) {
  enter(info);
  out_.put("<g");
  attributes(info, Paint::stroke);
  out_.put(">\n");
  const GroupLook& top = groups_.back();
  // The contents inherit the group's look: its layer, or the outer one where it has none, and
  // hidden once anything around it is hidden.
  groups_.push_back({info.style.layer ? info.style.layer : top.layer, info.style.color,
                     canonical(info.style.dash), top.hidden || info.style.hidden});
}

void SvgCanvas::close_group() {
  // The floor keeps the root and an open run out of reach, so a call without a matching open_group
  // writes nothing.
  const std::size_t floor = run_open_ ? 2 : 1;
  if (groups_.size() <= floor) return;
  out_.put("</g>\n");
  groups_.pop_back();
}

// An empty group that still carries the element's type, layer and data. It closes itself, so
// nothing is pushed.
void SvgCanvas::placeholder(const ElementInfo& info) {
  enter(info);
  out_.put("<g");
  attributes(info, Paint::stroke);
  out_.put("/>\n");
}

ViewShown SvgCanvas::model_view(const ModelView& view) {
  // The view stands beside the runs of its space, never inside one.
  if (run_open_) {
    out_.put("</g>\n");
    groups_.pop_back();
    run_open_ = false;
  }
  // Inside an opened group no view is written; the caller is told that just the frame stands.
  if (groups_.size() != 1) return ViewShown::frame_only;
  // The counter keeps the clip ids of this canvas distinct: karvel-view-1, karvel-view-2 and so
  // on.
  const std::string id = "karvel-view-" + std::to_string(++views_);
  out_.put("<clipPath id=\"").put(id).put("\">\n<path d=\"");
  for (int k = 0; k < 4; ++k) out_.put(k == 0 ? 'M' : 'L').number(view.corners[k].x).put(' ').number(view.corners[k].y);
  out_.put("Z\"/>\n</clipPath>\n<g data-view=\"").integer(views_).put("\" clip-path=\"url(#").put(id).put(")\"");
  // A plan view with nothing in its frozen list can reuse the model already written under
  // model_id_; otherwise the caller has to walk the model again.
  const bool reference = !model_id_.empty() && view.plan && view.frozen.empty();
  if (!reference) {
    out_.put(">\n");
    // The clip group is left off the stack, so elements of the view meet a top level again and can
    // form runs. One copy is kept, so end_view is due before another walked view.
    outer_groups_ = groups_;
    groups_.resize(1);
    return ViewShown::walk;
  }
  const Transform& m = view.to_paper;
  // SVG's matrix goes by columns, hence m00, m10, m01, m11, then the offsets. The stroke width is
  // divided by the scale that the transform applies: a hairline of 1 at scale 0.5 is written as 2
  // and shows as 1.
  out_.put("><use href=\"#").put(model_id_).put("\" transform=\"matrix(").number(m.m[0][0]).put(' ');
  out_.number(m.m[1][0]).put(' ').number(m.m[0][1]).put(' ').number(m.m[1][1]).put(' ').number(m.m[0][3]).put(' ');
  out_.number(m.m[1][3]).put(")\" stroke-width=\"").number(hairline_ / view.scale).put("\"/></g>\n");
  return ViewShown::shown;
}

// Belongs to a view that returned walk; one that returned shown has closed its group already. The
// loop closes runs and groups left open inside the view, and the extra tag closes the clip group,
// which is not on the stack.
void SvgCanvas::end_view() {
  while (groups_.size() > 1) {
    out_.put("</g>\n");
    groups_.pop_back();
  }
  run_open_ = false;
  out_.put("</g>\n");
  groups_ = outer_groups_;
}

// Called last, it closes an open run and any group left open, down to the root.
void SvgCanvas::finish() {
  while (groups_.size() > 1) {
    out_.put("</g>\n");
    groups_.pop_back();
  }
  run_open_ = false;
}

}  // namespace karvel::picture
