/*
 * Builds the frame and the model-to-paper map of one viewport. The view's values are checked
 * first, and the first one that cannot be used ends the work with nothing, so the arithmetic
 * further down needs no checks of its own. The map is then composed as a single product of
 * transforms.
 */
#include "export/picture/viewport_transform.h"

#include <cmath>

namespace karvel::picture {
namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(const Vec3& p) { return finite(p.x) && finite(p.y) && finite(p.z); }

// World coordinates to those of the plane normal to `direction` through
// the origin: the inverse of its object coordinates, whose axes are
// orthonormal, is their transpose.
Transform world_to_plane(const Vec3& direction) {
  const Transform to_world = Transform::object_to_world(direction);
  Transform t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.m[r][c] = to_world.m[c][r];
  return t;
}

}  // namespace

std::optional<ModelView> viewport_transform(const Viewport& viewport, const ViewportView& view) {
  if (!view.found || !view.target || !view.direction || !view.twist || !view.height || !view.center)
    return std::nullopt;
  // A view without a mode passes as a parallel one; only a mode with its lowest bit set is turned
  // away.
  if (view.view_mode && (*view.view_mode & 1)) return std::nullopt;  // perspective
  const Vec3 target = *view.target, direction = *view.direction, center = viewport.center;
  const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // The length is tested as well as the components, since squaring finite but huge ones can
  // overflow to infinity. Writing the test as !(length > 0.0) also catches NaN.
  if (!finite(target) || !finite(direction) || !finite(center) || !(length > 0.0) || !finite(length)) return std::nullopt;
  const double twist = *view.twist, height = *view.height, cx = view.center->x, cy = view.center->y;
  if (!finite(twist) || !finite(cx) || !finite(cy)) return std::nullopt;
  if (!(height > 0.0) || !finite(height) || !(viewport.height > 0.0) || !finite(viewport.height) ||
      !(viewport.width > 0.0) || !finite(viewport.width))
    return std::nullopt;
  const double scale = viewport.height / height;
  // Two finite positive heights can still give a quotient that overflows to infinity or underflows
  // to zero.
  if (!(scale > 0.0) || !finite(scale)) return std::nullopt;

  ModelView out;
  const double hw = viewport.width / 2, hh = viewport.height / 2;
  // The corners run counter-clockwise from the lower left, y up. The twist turns the model inside
  // the frame, not the frame.
  out.corners[0] = {center.x - hw, center.y - hh};
  out.corners[1] = {center.x + hw, center.y - hh};
  out.corners[2] = {center.x + hw, center.y + hh};
  out.corners[3] = {center.x - hw, center.y + hh};
  out.plan = view.plan();
  out.scale = scale;
  // The rightmost factor acts first: target to origin, world to view plane, view center to origin,
  // scale, twist, then out to the frame's center. The twist must come after the view center is
  // moved to the origin, or the view would turn about another point. With a frame height of 10 and
  // a view height of 200 the scale is 0.05, so a point 40 right of the view center lands 2 from
  // the frame's center.
  out.to_paper = Transform::translation({center.x, center.y, 0}) * Transform::rotation_z(twist) *
                 Transform::scaling(scale, scale, scale) * Transform::translation({-cx, -cy, 0}) *
                 world_to_plane(direction) * Transform::translation({-target.x, -target.y, -target.z});
  return out;
}

}  // namespace karvel::picture
