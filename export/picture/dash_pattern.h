#pragma once
// A linetype's pattern as an SVG dash array.
#include <vector>

namespace karvel::picture {

// Lengths for stroke-dasharray, dash first, then gap, alternating, and the
// stroke-dashoffset that starts the line where the linetype starts it.
// Empty: a continuous line.
struct DashArray {
  std::vector<double> lengths;
  double offset = 0.0;
  bool continuous() const { return lengths.empty(); }
};

// `pattern` as the linetype table stores it (positive a dash, negative a
// gap, 0 a dot), each length multiplied by `scale`. A pattern without
// both a dash and a gap, or one whose repeat is shorter than
// `finest_repeat` (too fine to see, and costly for a renderer to draw on
// a long line), is continuous. A dot, or a dash shorter than
// `shortest_dash`, is drawn that long, the length taken from the gap
// after it (at most half of it), so that it shows as more than a speck of
// the hairline's width and a click finds it; the repeat is unchanged.
DashArray dash_array(const std::vector<double>& pattern, double scale, double finest_repeat,
                     double shortest_dash = 0.0);

}  // namespace karvel::picture
