#pragma once
// The plan (top) view that drops z, on the library's affine maps
// (<karvel/transform.h>, which holds the arbitrary-axis rule).
#include <cmath>

#include <karvel/geometry.h>
#include <karvel/transform.h>

namespace karvel::picture {

// A Transform with the plan view's helpers.
struct Affine : Transform {
  Affine() = default;
  Affine(const Transform& t) : Transform(t) {}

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
  double plan_scale() const { return std::sqrt(std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0])); }
};

}  // namespace karvel::picture
