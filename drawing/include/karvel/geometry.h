#pragma once
// Points and vectors as the drawing stores them: doubles, in drawing units.
#include "karvel/version.h"  // and the C++20 check

namespace karvel {

struct Vec2 {
  double x = 0.0, y = 0.0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

}  // namespace karvel
