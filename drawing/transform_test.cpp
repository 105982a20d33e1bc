/*
 * Checks the axes that object_to_world builds from a normal and the order in which products of
 * transforms apply. Axes are read by sending unit vectors through the linear part, and results are
 * compared within a small absolute tolerance because roots and cosines round.
 */
#include "karvel/transform.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace karvel {
namespace {

void expect_near(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

TEST(Transform, ArbitraryAxisRule) {
  const double r = 1 / std::sqrt(2.0);
  // The normal (0.01, 0, 1) has length sqrt(1.0001), so these are its z and x after normalizing.
  // Its x of about 0.01 is below 1/64 = 0.015625, which selects the other branch.
  const double nz = 1 / std::sqrt(1.0001), nx = 0.01 * nz;
  struct Case {
    Vec3 normal;
    Vec3 x_axis, y_axis;
    const char* what;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, "+Z: the identity"},
      {{0, 0, 3}, {1, 0, 0}, {0, 1, 0}, "a normal of any length"},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "a zero normal: taken as +Z"},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, "-Z: x mirrored"},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "+X: world Z x N"},
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, "+Y"},
      {{0, r, r}, {-1, 0, 0}, {0, -r, r}, "tilted about x"},
      // Within 1/64 of the z axis the rule takes world Y x N instead.
      {{0.01, 0, 1}, {nz, 0, -nx}, {0, 1, 0}, "near +Z"},
  };
  for (const Case& c : cases) {
    const Transform m = Transform::object_to_world(c.normal);
    expect_near(m.linear({1, 0, 0}), c.x_axis, c.what);
    expect_near(m.linear({0, 1, 0}), c.y_axis, c.what);
  }
}

TEST(Transform, ComposedRightToLeft) {
  // Scale, then rotate a quarter turn, then move: (1, 0) -> (2, 0) -> (0, 2) -> (10, 2).
  const Transform m = Transform::translation({10, 0, 0}) * Transform::rotation_z(std::numbers::pi / 2) *
                   Transform::scaling(2, 2, 2);
  expect_near(m.apply({1, 0, 0}), {10, 2, 0}, "the point");
  // Unlike the points, identity is tested without a tolerance.
  EXPECT_FALSE(m.is_identity());
  EXPECT_TRUE(Transform().is_identity());
}

}  // namespace
}  // namespace karvel
