#pragma once
// Coordinate systems as users need them: affine maps of drawing space, the
// object coordinate system of an extrusion (the drafting program's
// arbitrary-axis rule), and where an insert puts its block's coordinates.
//
// Coordinates: the kinds that carry an extrusion and lie in a plane
// (circles, arcs, texts, attribute definitions and attributes, shapes,
// traces, solids, inserts, 2D polylines with their vertices, and a
// dimension's text_midpoint and insert) store their points in the object
// coordinate system (OCS) of that extrusion; lines, points, 3D lines, 3D
// faces, 3D polylines, meshes and a dimension's defpoints store world
// coordinates (WCS). Inside a block definition "world" means the block's
// own coordinates, which an insert places.
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>

#include "karvel/entities.h"
#include "karvel/geometry.h"

namespace karvel {

// x' = m * (x, y, z, 1): three rows of four.
struct Transform {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  [[nodiscard]] Vec3 apply(const Vec3& p) const;
  // The linear part alone, for directions and lengths.
  [[nodiscard]] Vec3 linear(const Vec3& v) const;
  bool is_identity() const;

  static Transform translation(const Vec3& d);
  static Transform rotation_z(double radians);
  static Transform scaling(double x, double y, double z);
  // Object coordinates of the plane with normal `extrusion` to world
  // coordinates; the identity for +Z (and for a zero normal).
  static Transform object_to_world(const Vec3& extrusion);
};

// a * b: b applied first.
[[nodiscard]] Transform operator*(const Transform& a, const Transform& b);

// Whether the entity's points are object coordinates of its extrusion (see
// above); for a dimension, its text_midpoint and insert are, its defpoints
// are not.
bool in_object_coordinates(const Entity& entity);
// The entity's object coordinates to world coordinates: object_to_world of
// its extrusion for the kinds above, the identity for the others.
[[nodiscard]] Transform entity_to_world(const Entity& entity);

// Where one cell of an insert puts its block's coordinates, in world
// coordinates: less the block's base point, scaled, rotated, moved by the
// cell's column and row spacing, to the insertion point in the insert's
// object coordinates.
[[nodiscard]] Transform insert_transform(const Insert& insert, const Vec3& base_point, int column = 0, int row = 0);

}  // namespace karvel
