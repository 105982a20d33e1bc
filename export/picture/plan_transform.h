#pragma once
// Affine maps of drawing space, and the plan (top) view that drops z.
// Entities with an extrusion store their points in the object coordinate
// system of that normal; object_to_world() is the drafting program's
// arbitrary-axis rule that turns them into world coordinates.
#include <karvel/geometry.h>

namespace karvel::picture {

// x' = m * (x, y, z, 1): three rows of four.
struct Affine {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  Vec3 apply(const Vec3& p) const;
  // The linear part alone, for directions and lengths.
  Vec3 linear(const Vec3& v) const;
  Vec2 plan(const Vec3& p) const {
    const Vec3 w = apply(p);
    return {w.x, w.y};
  }
  Vec2 plan_linear(const Vec3& v) const {
    const Vec3 w = linear(v);
    return {w.x, w.y};
  }
  // The factor by which the plan view scales lengths of the xy plane
  // (the square root of the area ratio), for widths and sizes.
  double plan_scale() const;
  bool is_identity() const;

  static Affine translation(const Vec3& d);
  static Affine rotation_z(double radians);
  static Affine scaling(double x, double y, double z);
  // Object coordinates of the plane with normal `extrusion` to world
  // coordinates; the identity for +Z (and for a zero normal).
  static Affine object_to_world(const Vec3& extrusion);
};

// a * b: b applied first.
Affine operator*(const Affine& a, const Affine& b);

}  // namespace karvel::picture
