// Affine maps and the coordinate systems of entities.
#include "karvel/transform.h"

#include <cmath>
#include <type_traits>
#include <variant>

namespace karvel {
namespace {

// The order matters: swapping the arguments flips the sign of the result and would mirror the axes
// built from it.
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// On failure `v` is left as it was. The negated comparison also catches NaN, which `length <= 0.0`
// would let through.
bool normalize(Vec3& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  v = {v.x / length, v.y / length, v.z / length};
  return true;
}

}  // namespace

// Each row holds the linear part in columns 0 to 2 and the translation in column 3; the fourth
// row, 0 0 0 1, is implied.
Vec3 Transform::apply(const Vec3& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// For directions and axes, which a translation must not move: column 3 is left out.
Vec3 Transform::linear(const Vec3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The comparison is exact, so a matrix that differs from the identity only by rounding is not one.
bool Transform::is_identity() const {
  const Transform one;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != one.m[r][c]) return false;
  return true;
}

Transform Transform::translation(const Vec3& d) {
  Transform a;
  a.m[0][3] = d.x;
  a.m[1][3] = d.y;
  a.m[2][3] = d.z;
  return a;
}

// Positive angles turn x towards y: a quarter turn takes (1, 0) to (0, 1).
Transform Transform::rotation_z(double radians) {
  Transform a;
  const double c = std::cos(radians), s = std::sin(radians);
  a.m[0][0] = c, a.m[0][1] = -s;
  a.m[1][0] = s, a.m[1][1] = c;
  return a;
}

Transform Transform::scaling(double x, double y, double z) {
  Transform a;
  a.m[0][0] = x, a.m[1][1] = y, a.m[2][2] = z;
  return a;
}

Transform Transform::object_to_world(const Vec3& extrusion) {
  Vec3 n = extrusion;
  // A normal without a usable direction counts as +Z. The test for +Z comes after normalizing, so
  // (0, 0, 3) returns the exact identity too.
  if (!normalize(n) || (n.x == 0.0 && n.y == 0.0 && n.z > 0.0)) return Transform();
  // The arbitrary-axis rule: the object x axis is world Y x N when N lies
  // within 1/64 of the world z axis, world Z x N otherwise.
  constexpr double kNearZ = 1.0 / 64.0;
  // Close to the z axis, Z x N shrinks towards zero and its direction becomes unreliable. For -Z,
  // Y x N gives (-1, 0, 0).
  Vec3 ax = (std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  // The cross product of two unit vectors is only as long as the sine of their angle, so it must
  // be scaled back to 1.
  normalize(ax);
  // N x X, in this order, keeps the system right-handed.
  Vec3 ay = cross(n, ax);
  normalize(ay);
  Transform a;
  const Vec3 axes[3] = {ax, ay, n};
  // The axes become columns, so that linear({1, 0, 0}) yields `ax`.
  for (int c = 0; c < 3; ++c) {
    a.m[0][c] = axes[c].x;
    a.m[1][c] = axes[c].y;
    a.m[2][c] = axes[c].z;
  }
  return a;
}

// The product applies `b` first, then `a`.
Transform operator*(const Transform& a, const Transform& b) {
  Transform r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Stands for the implied fourth row of `b`, whose only nonzero element is the 1 in column 3.
      double v = (j == 3) ? a.m[i][3] : 0.0;
      for (int k = 0; k < 3; ++k) v += a.m[i][k] * b.m[k][j];
      r.m[i][j] = v;
    }
  }
  return r;
}

bool in_object_coordinates(const Entity& entity) {
  return std::visit(
      [](const auto& e) {
        using Kind = std::decay_t<decltype(e)>;
        // A polyline's type alone doesn't decide; only the 2D kind is in object coordinates. A
        // type not named in the list below counts as being in world coordinates.
        if constexpr (std::is_same_v<Kind, Polyline>) return e.kind() == PolylineKind::polyline2d;
        else
          return std::is_same_v<Kind, Circle> || std::is_same_v<Kind, Arc> || std::is_same_v<Kind, Text> ||
                 std::is_same_v<Kind, AttributeDefinition> || std::is_same_v<Kind, Attribute> ||
                 std::is_same_v<Kind, Shape> || std::is_same_v<Kind, Trace> || std::is_same_v<Kind, Solid> ||
                 std::is_same_v<Kind, Insert> || std::is_same_v<Kind, Dimension>;
      },
      entity);
}

Transform entity_to_world(const Entity& entity) {
  return in_object_coordinates(entity) ? Transform::object_to_world(common(entity).extrusion) : Transform();
}

// Read from the bottom up: the base point goes to the origin, then come scaling, the cell offset,
// rotation, the insertion point and the object system. The offset follows the scaling, so column 2
// at spacing 5 lies 10 away whatever `xscale` is, yet it turns with the rotation. Column and row
// count from 0.
Transform insert_transform(const Insert& insert, const Vec3& base_point, int column, int row) {
  return Transform::object_to_world(insert.extrusion) * Transform::translation(insert.insert) *
         Transform::rotation_z(insert.rotation) *
         Transform::translation({column * insert.column_spacing, row * insert.row_spacing, 0.0}) *
         Transform::scaling(insert.xscale, insert.yscale, insert.zscale) *
         Transform::translation({-base_point.x, -base_point.y, -base_point.z});
}

}  // namespace karvel
