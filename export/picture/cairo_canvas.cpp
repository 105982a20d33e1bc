/*
 * Draws the elements it is given with cairo, on an image or a page. An element is first
 * classified, where hidden or undrawable ones drop out; on an image the repeat filter is then
 * asked, and what is left is drawn. Strokes are not drawn at once: their steps gather in the
 * context's current path until the look changes, the batch is full, or something else needs the
 * context. Code that uses the path or changes the matrix or the clip must therefore call flush()
 * first, and finish() has to come last or the final batch is lost.
 */
#include "export/picture/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace karvel::picture {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Steps stroked together at most.
constexpr std::size_t kBatchSteps = 4096;
// A stroke wider than this many pixels, or a text taller (whose stems
// are then some 25 pixels thick), covers area: a repeat of what it may
// lie over is drawn again.
constexpr double kAreaPixels = 2.0;
constexpr double kAreaTextPixels = 256.0;
// A text taller than this many pixels of an image is filled as an
// outline: the glyph cache would hold a mask of its whole size.
constexpr double kLargestCachedText = 256.0;

// Whether cairo can take `m` as a transformation: a matrix it cannot
// invert puts the whole context into an error state.
bool usable(const cairo_matrix_t& m) {
  // The offsets are not part of the determinant, so they are tested apart; a NaN in the other four
  // entries makes the determinant NaN and fails the first test.
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && std::fabs(det) > 1e-200 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

void set_color(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* cr, const cairo_matrix_t& to_device, double hairline,
                         const std::vector<DashArray>& dashes, bool raster)
    : cr_(cr), to_device_(to_device), dashes_(dashes), raster_(raster) {
  // The root of the determinant is the mean scale of lengths, whatever the rotation or mirroring:
  // a matrix of 2 and -2 has the determinant -4 and the scale 2.
  device_scale_ = std::sqrt(std::fabs(to_device.xx * to_device.yy - to_device.xy * to_device.yx));
  // Cairo measures line widths in the coordinates of the current matrix, so a hairline of 1 pixel
  // at 0.5 pixels a unit becomes 2 units.
  hairline_world_ = device_scale_ > 0.0 ? hairline / device_scale_ : hairline;
  to_pixels_ = {to_device.xx, to_device.yx, to_device.xy, to_device.yy, to_device.x0, to_device.y0};
  cairo_set_matrix(cr_, &to_device_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Unhinted, so that a text's advance scales with its size, as in the
  // SVG renderers.
  cairo_font_options_t* fonts = cairo_font_options_create();
  cairo_font_options_set_hint_style(fonts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fonts, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, fonts);
  // The context holds its own copy of the options, so they can go at once.
  cairo_font_options_destroy(fonts);
}

bool CairoCanvas::hidden(const ElementInfo& info) const {
  // The innermost entry is enough, as open_group() stores a group as hidden when one around it is.
  return info.style.hidden || (!hidden_groups_.empty() && hidden_groups_.back());
}

// Cairo reads width, caps, dashes and colour when it strokes, not when steps are added, so this is
// called right before cairo_stroke.
void CairoCanvas::set_look(const Look& look) {
  set_color(cr_, look.color);
  if (look.width > 0.0) {
    cairo_set_line_width(cr_, look.width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 4.0);  // the SVG's, which the extents allow for
  } else {
    cairo_set_line_width(cr_, hairline_world_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  }
  // An index outside the table, such as the -1 of a look without dashes, gives a continuous line.
  const bool dashed = look.dash >= 0 && look.dash < static_cast<int>(dashes_.size()) && !dashes_[look.dash].continuous();
  if (!dashed) {
    cairo_set_dash(cr_, nullptr, 0, 0.0);
    return;
  }
  const DashArray& d = dashes_[look.dash];
  // A negative length, or a pattern of zeros alone, would put the context into an error state and
  // end all further drawing, so such a pattern is drawn as a continuous line.
  bool any = false;
  for (const double length : d.lengths) {
    if (!(length >= 0.0) || !std::isfinite(length)) return cairo_set_dash(cr_, nullptr, 0, 0.0);
    any = any || length > 0.0;
  }
  if (!any || !std::isfinite(d.offset)) return cairo_set_dash(cr_, nullptr, 0, 0.0);
  cairo_set_dash(cr_, d.lengths.data(), static_cast<int>(d.lengths.size()), d.offset);
}

void CairoCanvas::begin_stroke(const Look& look) {
  // The limit is tested before a path is added, and a path is never split: with 4000 steps
  // pending, one of 500 still joins, and the batch of 4500 is flushed at the next stroke.
  if (pending_ && (!(look == pending_look_) || pending_steps_ >= kBatchSteps)) flush();
  if (!pending_) {
    pending_ = true;
    pending_look_ = look;
    pending_steps_ = 0;
  }
}

void CairoCanvas::flush() {
  if (!pending_) return;
  set_look(pending_look_);
  // Stroking also empties the current path, which the next batch or fill relies on.
  cairo_stroke(cr_);
  pending_ = false;
}

void CairoCanvas::add_arc(const PathStep& s) {
  // Cubic Béziers of at most a quarter turn each, in the drawing's
  // coordinates: an ellipse is an affine image of a circle, and so are
  // the curves that approximate it.
  const auto at = [&s](double t) {
    return Vec2{s.center.x + s.u.x * std::cos(t) + s.v.x * std::sin(t),
                s.center.y + s.u.y * std::cos(t) + s.v.y * std::sin(t)};
  };
  const auto tangent = [&s](double t) {
    return Vec2{-s.u.x * std::sin(t) + s.v.x * std::cos(t), -s.u.y * std::sin(t) + s.v.y * std::cos(t)};
  };
  const double sweep = s.t1 - s.t0;
  if (!(sweep > 0.0) || !std::isfinite(sweep)) return;
  // The small subtraction keeps a rounding error from adding a piece: a whole turn is 4 quarters
  // and stays 4 pieces even if the quotient comes out a hair above 4.
  const int pieces = std::clamp(static_cast<int>(std::ceil(sweep / (kTurn / 4) - 1e-9)), 1, 8);
  // The factor scales the derivative at each end to the length of the Bézier handle; for a quarter
  // turn it is 4/3 tan(22.5°), about 0.552 of the radius.
  const double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
  Vec2 from = at(s.t0);
  // Within a path the arc continues from the point before it, so that the two are joined there;
  // only without such a point does it start by a move.
  if (cairo_has_current_point(cr_)) cairo_line_to(cr_, from.x, from.y);
  else cairo_move_to(cr_, from.x, from.y);
  for (int i = 1; i <= pieces; ++i) {
    const double t0 = s.t0 + step * (i - 1), t1 = i == pieces ? s.t1 : s.t0 + step * i;
    // The last piece ends on the stored point where there is one, since a computed end could miss
    // by a rounding error the point where the next step begins.
    const Vec2 to = (i == pieces && s.exact_end) ? s.point : at(t1);
    const Vec2 d0 = tangent(t0), d1 = tangent(t1);
    cairo_curve_to(cr_, from.x + k * d0.x, from.y + k * d0.y, to.x - k * d1.x, to.y - k * d1.y, to.x, to.y);
    from = to;
  }
}

void CairoCanvas::add_steps(const Path& path) {
  for (const PathStep& s : path.steps) {
    switch (s.kind) {
      case PathStep::move: cairo_move_to(cr_, s.point.x, s.point.y); break;
      case PathStep::line: cairo_line_to(cr_, s.point.x, s.point.y); break;
      case PathStep::close: cairo_close_path(cr_); break;
      case PathStep::arc: add_arc(s); break;
    }
  }
  pending_steps_ += path.steps.size();
}

// Begins a key with what all kinds share. Paths pass 1 plus their paint, texts 8 and ellipses 9,
// so a new kind needs a number none of these takes. The kind sits above bit 32, clear of the
// colour.
ElementKey CairoCanvas::key_of(const ElementInfo& info, std::uint64_t kind) const {
  ElementKey key(to_pixels_);
  const Rgb c = info.style.color;
  key.add(kind << 32 | std::uint64_t{c.r} << 16 | std::uint64_t{c.g} << 8 | c.b);
  key.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(info.style.dash)));
  if (view_ > 0) key.add(view_);
  return key;
}

ViewShown CairoCanvas::model_view(const ModelView& view) {
  // What is pending belongs outside the view and must be stroked before the clip is set. The state
  // saved here is restored by end_view(), so the two calls have to pair up.
  flush();
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_move_to(cr_, view.corners[0].x, view.corners[0].y);
  for (int k = 1; k < 4; ++k) cairo_line_to(cr_, view.corners[k].x, view.corners[k].y);
  cairo_close_path(cr_);
  cairo_clip(cr_);
  // views_ goes on counting while view_ falls back to 0 between views, so no two views share a
  // number.
  view_ = ++views_;
  return ViewShown::walk;
}

void CairoCanvas::end_view() {
  // The view's last strokes need its clip, which the restore takes away.
  flush();
  cairo_restore(cr_);
  view_ = 0;
}

CairoCanvas::FilterKey CairoCanvas::path_key(const ElementInfo& info, const Path& path, Paint paint,
                                             double stroke_width) const {
  ElementKey key = key_of(info, 1 + static_cast<std::uint64_t>(paint));
  key.add(stroke_width * device_scale_);
  for (const PathStep& s : path.steps) {
    key.add(static_cast<std::uint64_t>(s.kind));
    if (s.kind == PathStep::move || s.kind == PathStep::line) {
      key.add_point(s.point.x, s.point.y);
    } else if (s.kind == PathStep::arc) {
      key.add_point(s.center.x, s.center.y);
      key.add_vector(s.u.x, s.u.y);
      key.add_vector(s.v.x, s.v.y);
      // The ends in pixels; the sweep only to tell a whole turn from none.
      for (const double t : {s.t0, s.t1})
        key.add_point(s.center.x + s.u.x * std::cos(t) + s.v.x * std::sin(t),
                      s.center.y + s.u.y * std::cos(t) + s.v.y * std::sin(t));
      key.add(s.t1 - s.t0);
    }
  }
  // Fills count as covering area, and so do strokes wide enough in pixels: a width of 0.5 is 5
  // pixels at 10 pixels a unit and counts, but 1.5 pixels at 3 a unit and does not.
  return {key.first(), key.second(), paint != Paint::stroke || stroke_width * device_scale_ > kAreaPixels};
}

CairoCanvas::FilterKey CairoCanvas::text_key(const ElementInfo& info, const TextPlacement& t, std::string_view utf8,
                                             double device_size) const {
  ElementKey key = key_of(info, 8);
  // The axes are taken times the font size, so an unfitted text of size 2 at scale 1 has the same
  // key as one of size 1 at scale 2.
  key.add_vector(t.a * t.font_size, t.b * t.font_size);
  key.add_vector(t.c * t.font_size, t.d * t.font_size);
  key.add_point(t.e, t.f);
  key.add(static_cast<std::uint64_t>(t.anchor));
  key.add(t.fit_length * device_scale_);
  key.add(utf8);
  return {key.first(), key.second(), device_size > kAreaTextPixels};
}

CairoCanvas::Verdict CairoCanvas::classify_path(const ElementInfo& info, const Path& path, Paint paint,
                                                double stroke_width, FilterKey& key) const {
  if (hidden(info) || path.empty()) return Verdict::nothing;
  if (!raster_) return Verdict::draw;
  // The key is filled in only for this verdict; callers must not use it with the others.
  key = path_key(info, path, paint, stroke_width);
  return Verdict::filtered;
}

void CairoCanvas::path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) {
  FilterKey key;
  const Verdict verdict = classify_path(info, path, paint, stroke_width, key);
  // Asking the filter also remembers the element as drawn, so it is asked only when drawing
  // follows at once if it says no.
  if (verdict == Verdict::nothing || (verdict == Verdict::filtered && repeats(key))) return;
  draw_path(info, path, paint, stroke_width);
}

void CairoCanvas::draw_path(const ElementInfo& info, const Path& path, Paint paint, double stroke_width) {
  const Look look{info.style.color, info.style.dash, stroke_width};
  if (paint == Paint::stroke) {
    begin_stroke(look);
    add_steps(path);
    return;
  }
  // Fills are drawn one by one: two outlines of opposite turn filled
  // together would leave a hole where they overlap.
  flush();
  add_steps(path);
  set_color(cr_, info.style.color);
  if (paint == Paint::fill_only) {
    cairo_fill(cr_);
    return;
  }
  // The path is kept for the outline, a continuous hairline in the fill's colour, whose stroke
  // then clears it.
  cairo_fill_preserve(cr_);
  set_look({info.style.color, -1, 0.0});
  cairo_stroke(cr_);
}

CairoCanvas::Verdict CairoCanvas::classify_ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v,
                                                   FilterKey& key) const {
  if (hidden(info)) return Verdict::nothing;
  if (!raster_) return Verdict::draw;
  ElementKey k = key_of(info, 9);
  k.add_point(center.x, center.y);
  k.add_vector(u.x, u.y);
  k.add_vector(v.x, v.y);
  // Only the hairline outline is drawn, so an ellipse never covers area.
  key = {k.first(), k.second(), false};
  return Verdict::filtered;
}

void CairoCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  FilterKey key;
  const Verdict verdict = classify_ellipse(info, center, u, v, key);
  if (verdict == Verdict::nothing || (verdict == Verdict::filtered && repeats(key))) return;
  draw_ellipse(info, center, u, v);
}

void CairoCanvas::draw_ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  begin_stroke({info.style.color, info.style.dash, 0.0});
  PathStep whole{PathStep::arc, {}, center, u, v, 0.0, kTurn, false};
  // Without this move add_arc() would draw a line from the batch's last point to the ellipse.
  cairo_move_to(cr_, center.x + u.x, center.y + u.y);
  add_arc(whole);
  cairo_close_path(cr_);
  // add_arc() does not count, so the move, the arc and the close are added here.
  pending_steps_ += 3;
}

bool CairoCanvas::text_frame(const TextPlacement& t, cairo_matrix_t& glyphs, double& device_size) const {
  // The glyphs grow downwards in cairo; the placement's y points up.
  cairo_matrix_init(&glyphs, t.a, t.b, -t.c, -t.d, t.e, t.f);
  if (!usable(glyphs) || !(t.font_size > 0.0) || !std::isfinite(t.font_size)) return false;
  const double det = std::fabs(glyphs.xx * glyphs.yy - glyphs.xy * glyphs.yx);
  // A font size of 4 under an unscaled placement at 100 pixels a unit gives 400, which draw_text()
  // fills as an outline on an image.
  device_size = t.font_size * std::sqrt(det) * device_scale_;
  return std::isfinite(device_size);
}

CairoCanvas::Verdict CairoCanvas::classify_text(const ElementInfo& info, const TextPlacement& t,
                                                std::string_view utf8, FilterKey& key) const {
  if (hidden(info) || utf8.empty()) return Verdict::nothing;
  cairo_matrix_t glyphs;
  double device_size = 0.0;
  if (!text_frame(t, glyphs, device_size)) return Verdict::nothing;
  if (!raster_) return Verdict::draw;
  key = text_key(info, t, utf8, device_size);
  return Verdict::filtered;
}

void CairoCanvas::text(const ElementInfo& info, const TextPlacement& t, std::string_view utf8) {
  FilterKey key;
  const Verdict verdict = classify_text(info, t, utf8, key);
  if (verdict == Verdict::nothing || (verdict == Verdict::filtered && repeats(key))) return;
  draw_text(info, t, utf8);
}

void CairoCanvas::draw_text(const ElementInfo& info, const TextPlacement& t, std::string_view utf8) {
  cairo_matrix_t glyphs;
  double device_size = 0.0;
  if (!text_frame(t, glyphs, device_size)) return;
  // Pending strokes must go out under the drawing's own matrix, as the glyph matrix set below
  // would distort their width.
  flush();
  // Cairo expects a terminating null, which a view need not have.
  const std::string text(utf8);
  cairo_transform(cr_, &glyphs);
  cairo_set_font_size(cr_, t.font_size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, text.c_str(), &extents);
  const double advance = extents.x_advance;
  double x = 0.0;
  if (t.fit_length > 0.0 && advance > 0.0) {
    // Stretched to its length, as the SVG's textLength does.
    cairo_matrix_t stretch;
    // An advance of 40 fitted to 60 is stretched by 1.5 along the baseline only; the anchor then
    // plays no part.
    cairo_matrix_init_scale(&stretch, t.fit_length / advance, 1.0);
    if (usable(stretch)) cairo_transform(cr_, &stretch);
  } else if (t.anchor == 1) {
    // With an advance of 40 the text starts at -20 when centred here, and at -40 when it ends at
    // its anchor below.
    x = -advance / 2;
  } else if (t.anchor == 2) {
    x = -advance;
  }
  set_color(cr_, info.style.color);
  cairo_move_to(cr_, x, 0.0);
  if (raster_ && device_size > kLargestCachedText) {
    cairo_text_path(cr_, text.c_str());
    cairo_fill(cr_);
  } else {
    cairo_show_text(cr_, text.c_str());
    // Showing text leaves a current point behind it, to which a following arc would be joined by a
    // line.
    cairo_new_path(cr_);
  }
  // Undoes both the glyph matrix and the stretch.
  cairo_set_matrix(cr_, &to_device_);
}

void CairoCanvas::open_group(const ElementInfo& info) {
  hidden_groups_.push_back(hidden(info));
}

void CairoCanvas::close_group() {
  if (!hidden_groups_.empty()) hidden_groups_.pop_back();
}

void CairoCanvas::finish() { flush(); }

}  // namespace karvel::picture
