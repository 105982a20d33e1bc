#pragma once
// Drawings with known pictures: one entity of a kind at known coordinates,
// inside a frame that fixes the picture's extents, and the places of the
// picture that must be drawn or left empty.
#include <string>
#include <vector>

#include "testing/drawing_builder.h"

namespace karvel::picture::checks {

// A rectangle of the drawing, in drawing units; a point where x0 == x1
// and y0 == y1 (the check looks a pixel or two around it).
struct Probe {
  bool drawn = true;  // some pixel in it drawn; else every pixel empty
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string what;
};

struct PictureCase {
  std::string name;
  karvel::testing::DrawingBuilder drawing;
  std::vector<Probe> probes;
};

std::vector<PictureCase> picture_cases();

}  // namespace karvel::picture::checks
