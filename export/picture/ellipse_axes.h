#pragma once
// The axes of the ellipse center + u cos t + v sin t (u and v its
// conjugate semi-diameters), as the SVG's arcs and the viewer page's
// ellipses name an ellipse: radii and the turn of the first axis.
#include <karvel/geometry.h>

namespace karvel::picture {

struct Axes {
  double rx = 0, ry = 0, degrees = 0;
};
// The singular values of the matrix [u v], and the direction of the first.
Axes ellipse_axes(Vec2 u, Vec2 v);

}  // namespace karvel::picture
