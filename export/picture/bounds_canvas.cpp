#include "export/picture/bounds_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace karvel::picture {
namespace {

Vec2 on_ellipse(const PathStep& s, double t) {
  return {s.center.x + s.u.x * std::cos(t) + s.v.x * std::sin(t),
          s.center.y + s.u.y * std::cos(t) + s.v.y * std::sin(t)};
}

// Whether angle `t` lies in [t0, t1], any number of turns away.
bool within(double t, double t0, double t1) {
  constexpr double kTurn = 2 * std::numbers::pi;
  const double k = std::ceil((t0 - t) / kTurn);
  return t + k * kTurn <= t1;
}

// The miter limit of the pictures' wide strokes (the SVG's default; the
// image and the page set it too): a corner sharper than this is cut off.
constexpr double kMiterLimit = 4.0;

Vec2 unit(Vec2 d) {
  const double n = std::hypot(d.x, d.y);
  return n > 0.0 && std::isfinite(n) ? Vec2{d.x / n, d.y / n} : Vec2{0, 0};
}

Vec2 tangent(const PathStep& s, double t) {
  return unit({-s.u.x * std::sin(t) + s.v.x * std::cos(t), -s.u.y * std::sin(t) + s.v.y * std::cos(t)});
}

// The arc `s` moved out (or in) from its centre by `h` along its radius:
// exact for a circle, and a little beyond an ellipse's offset curve.
PathStep offset_arc(const PathStep& s, double h) {
  const double r = std::min(std::hypot(s.u.x, s.u.y), std::hypot(s.v.x, s.v.y));
  PathStep o = s;
  const double k = r > 0.0 ? 1.0 + h / r : 1.0;
  o.u = {s.u.x * k, s.u.y * k};
  o.v = {s.v.x * k, s.v.y * k};
  return o;
}

// The box of a path stroked `2 h` wide with butt ends and miter joins:
// each piece's two sides, and the tip of each corner the miter limit
// keeps.
void add_stroke_outline(Box& box, const Path& path, double h) {
  Vec2 at{}, start{}, first_direction{}, direction{};
  bool has_point = false, has_direction = false;
  const auto join = [&](Vec2 corner, Vec2 into, Vec2 out) {
    // The tip lies along the bisector of the sides' normals, on the outer
    // side of the turn, 1 / cos(half the turn) from the corner.
    const Vec2 n1{-into.y, into.x}, n2{-out.y, out.x};
    const Vec2 bisector = unit({n1.x + n2.x, n1.y + n2.y});
    const double cos_half = bisector.x * n1.x + bisector.y * n1.y;
    if (!(cos_half > 1.0 / kMiterLimit)) return;
    const double side = into.x * out.y - into.y * out.x > 0 ? -1.0 : 1.0;
    const double reach = side * h / cos_half;
    box.add({corner.x + bisector.x * reach, corner.y + bisector.y * reach});
  };
  const auto piece = [&](Vec2 from_direction, Vec2 to_direction) {
    if (has_direction) join(at, direction, from_direction);
    else first_direction = from_direction;
    direction = to_direction;
    has_direction = true;
  };
  const auto band_end = [&](Vec2 p, Vec2 d) {
    box.add({p.x - d.y * h, p.y + d.x * h});
    box.add({p.x + d.y * h, p.y - d.x * h});
  };
  for (const PathStep& s : path.steps) {
    switch (s.kind) {
      case PathStep::move:
        at = start = s.point;
        has_point = true;
        has_direction = false;
        break;
      case PathStep::line: {
        const Vec2 d = unit({s.point.x - at.x, s.point.y - at.y});
        if (has_point && (d.x != 0.0 || d.y != 0.0)) {
          piece(d, d);
          band_end(at, d);
          band_end(s.point, d);
        }
        at = s.point;
        has_point = true;
        break;
      }
      case PathStep::arc: {
        add_arc_bounds(box, offset_arc(s, h));
        add_arc_bounds(box, offset_arc(s, -h));
        const Vec2 begin = on_ellipse(s, s.t0);
        const Vec2 end = s.exact_end ? s.point : on_ellipse(s, s.t1);
        band_end(begin, tangent(s, s.t0));
        band_end(end, tangent(s, s.t1));
        piece(tangent(s, s.t0), tangent(s, s.t1));
        at = end;
        has_point = true;
        break;
      }
      case PathStep::close: {
        const Vec2 d = unit({start.x - at.x, start.y - at.y});
        if (d.x != 0.0 || d.y != 0.0) {
          piece(d, d);
          band_end(at, d);
          band_end(start, d);
        }
        if (has_direction) join(start, direction, first_direction);
        at = start;
        has_direction = false;
        break;
      }
    }
  }
}

}  // namespace

void Box::add(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (empty) {
    x0 = x1 = p.x, y0 = y1 = p.y;
    empty = false;
    return;
  }
  x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
}

void Box::add_box(const Box& b) {
  if (b.empty) return;
  add({b.x0, b.y0});
  add({b.x1, b.y1});
}

void add_arc_bounds(Box& box, const PathStep& s) {
  box.add(on_ellipse(s, s.t0));
  box.add(on_ellipse(s, s.t1));
  // x(t) = cx + ux cos t + vx sin t is extreme where tan t = vx / ux.
  const double tx = std::atan2(s.v.x, s.u.x), ty = std::atan2(s.v.y, s.u.y);
  for (const double t : {tx, tx + std::numbers::pi, ty, ty + std::numbers::pi})
    if (within(t, s.t0, s.t1)) box.add(on_ellipse(s, t));
}

Box& BoundsCanvas::box_for(const ElementInfo& info) {
  const bool hidden = info.style.hidden || (!hidden_groups_.empty() && hidden_groups_.back());
  if (!hidden) ++shown_elements_;
  return hidden ? all_ : shown_;
}

void BoundsCanvas::path(const ElementInfo& info, const Path& path, Paint, double stroke_width) {
  Box& box = box_for(info);
  if (stroke_width > 0.0 && std::isfinite(stroke_width)) return add_stroke_outline(box, path, stroke_width / 2);
  for (const PathStep& s : path.steps) {
    if (s.kind == PathStep::arc)
      add_arc_bounds(box, s);
    else if (s.kind != PathStep::close)
      box.add(s.point);
  }
}

void BoundsCanvas::ellipse(const ElementInfo& info, Vec2 center, Vec2 u, Vec2 v) {
  const double hx = std::hypot(u.x, v.x), hy = std::hypot(u.y, v.y);
  Box& box = box_for(info);
  box.add({center.x - hx, center.y - hy});
  box.add({center.x + hx, center.y + hy});
}

void BoundsCanvas::text(const ElementInfo& info, const TextPlacement& t, std::string_view) {
  Box& box = box_for(info);
  for (const double x : {t.box_x0, t.box_x1})
    for (const double y : {t.box_y0, t.box_y1}) box.add({t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f});
}

void BoundsCanvas::open_group(const ElementInfo& info) {
  const bool outer = !hidden_groups_.empty() && hidden_groups_.back();
  hidden_groups_.push_back(outer || info.style.hidden);
}

void BoundsCanvas::close_group() {
  if (!hidden_groups_.empty()) hidden_groups_.pop_back();
}

Box BoundsCanvas::extents() const {
  if (!shown_.empty) return shown_;
  return all_;
}

}  // namespace karvel::picture
