/*
 * Takes the eigenvalues of M times its transpose, where M has the columns u and v; their square
 * roots are the radii, the larger first.
 */
#include "export/picture/ellipse_axes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace karvel::picture {

Axes ellipse_axes(Vec2 u, Vec2 v) {
  const double a = u.x * u.x + v.x * v.x, b = u.x * u.y + v.x * v.y, c = u.y * u.y + v.y * v.y;
  const double mean = (a + c) / 2, spread = std::hypot((a - c) / 2, b);
  Axes axes;
  axes.rx = std::sqrt(std::max(0.0, mean + spread));
  // Rounding can take mean - spread just below 0 for a flat ellipse.
  axes.ry = std::sqrt(std::max(0.0, mean - spread));
  axes.degrees = 0.5 * std::atan2(2 * b, a - c) * 180.0 / std::numbers::pi;
  return axes;
}

}  // namespace karvel::picture
