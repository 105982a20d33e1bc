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
  Box local;
  for (const PathStep& s : path.steps) {
    if (s.kind == PathStep::arc)
      add_arc_bounds(local, s);
    else if (s.kind != PathStep::close)
      local.add(s.point);
  }
  if (stroke_width > 0.0 && !local.empty) {
    const double h = stroke_width / 2;
    local.add({local.x0 - h, local.y0 - h});
    local.add({local.x1 + h, local.y1 + h});
  }
  box.add_box(local);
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
