// The library's bounding box of model space against the extents the
// pictures measure, on every real drawing and sample: equal where the
// picture draws only geometry, and inside them where it draws more than
// the drawing holds (text glyphs, point marks, shape diamonds, widths).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>
#include <karvel/objects.h>

#include "export/picture/bounds_canvas.h"
#include "export/picture/painter.h"
#include "export/picture/test_drawings.h"

namespace karvel::picture {
namespace {

// Whether the picture draws more of the object than its geometry.
bool drawn_beyond_geometry(const DrawingObject& o) {
  if (const auto* p = std::get_if<Polyline>(&o.entity)) {
    if (p->default_start_width != 0.0 || p->default_end_width != 0.0) return true;
    for (const Vertex& v : o.vertices)
      if (v.start_width.value_or(0.0) != 0.0 || v.end_width.value_or(0.0) != 0.0) return true;
    return false;
  }
  return std::holds_alternative<Text>(o.entity) || std::holds_alternative<AttributeDefinition>(o.entity) ||
         std::holds_alternative<Point>(o.entity) || std::holds_alternative<Shape>(o.entity) || !o.attributes.empty();
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

TEST(WorldBounds, TheLibrarysBoxIsThePicturesExtents) {
  const std::vector<std::string> paths = sample_and_real_drawings();
  if (paths.size() < 10) std::fprintf(stderr, "no real drawings at %s: samples only\n", KARVEL_CORPUS_DIR);
  std::size_t equal = 0, within = 0;
  for (const std::string& path : paths) {
    const auto drawing = Drawing::open(path);
    ASSERT_TRUE(drawing) << path;
    Error error;
    bool beyond = false;
    Box3 box;
    walk_world(*drawing, error, [&](const WorldObject& w) {
      beyond = beyond || drawn_beyond_geometry(w.object);
      box.add(world_bounds(w.object, w.block_to_world));
    });
    EXPECT_FALSE(error) << path << ": " << error.message;
    PictureOptions options;
    Painter painter(*drawing, options);
    BoundsCanvas canvas;
    (void)painter.paint(canvas);
    const Box extents = canvas.extents();
    ASSERT_EQ(box.empty, extents.empty) << path;
    if (box.empty) continue;
    if (!beyond) {
      EXPECT_TRUE(near(box.min.x, extents.x0) && near(box.min.y, extents.y0) && near(box.max.x, extents.x1) &&
                  near(box.max.y, extents.y1))
          << path << ": library " << box.min.x << " " << box.min.y << " " << box.max.x << " " << box.max.y
          << ", picture " << extents.x0 << " " << extents.y0 << " " << extents.x1 << " " << extents.y1;
      ++equal;
    } else {
      EXPECT_TRUE(box.min.x >= extents.x0 - 1e-9 && box.min.y >= extents.y0 - 1e-9 &&
                  box.max.x <= extents.x1 + 1e-9 && box.max.y <= extents.y1 + 1e-9)
          << path;
      ++within;
    }
  }
  std::fprintf(stderr, "%zu drawings: the box equal to the picture's extents in %zu, inside them in %zu\n",
               paths.size(), equal, within);
}

}  // namespace
}  // namespace karvel::picture
