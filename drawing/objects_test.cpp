// The nested walk, block expansion and world coordinates, on drawings made
// with the builder.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>
#include <karvel/objects.h>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel {
namespace {

using namespace karvel::testing;
constexpr std::int16_t v = 4;  // AC1009

DrawingBuilder drawing_with_layer() {
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  return d;
}

void add_block(DrawingBuilder& d, const std::string& name, const std::vector<Bytes>& entities) {
  const std::uint32_t at = d.block_position();
  d.add_block_entity(block_begin_record(v, {0, 0}));
  for (const Bytes& e : entities) d.add_block_entity(e);
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, name, at));
}

Bytes seqend() { return EntityBytes(v, 17).u32(0); }

struct Seen {
  std::string type;
  std::size_t members = 0;
  bool unended = false;
  bool erased = false;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> walk(const Drawing& d, const ObjectOptions& options = {}) {
  Error error;
  std::vector<Seen> seen;
  for (const DrawingObject& o : objects(d, error, options))
    seen.push_back({type_name(o.entity), o.vertices.size() + o.attributes.size(), o.unended, common(o.entity).deleted});
  EXPECT_FALSE(error) << error.message;
  return seen;
}

TEST(Objects, SequencesAreGroupedAndErasedEntitiesLeftOut) {
  DrawingBuilder d = drawing_with_layer();
  add_block(d, "B", {line_record(v, {0, 0, 0}, {1, 0, 0})});
  d.add_entity(EntityBytes(v, 19));
  d.add_entity(EntityBytes(v, 20).xy(0, 0));
  d.add_entity(EntityBytes(v, 20).xy(1, 0).deleted());  // an erased vertex of a live polyline
  d.add_entity(EntityBytes(v, 20).xy(1, 1));
  d.add_entity(seqend());
  d.add_entity(EntityBytes(v, 1).xyz(0, 0, 0).xyz(1, 1, 0).deleted());
  d.add_entity(EntityBytes(v, 14).flags(0x80).u16(0).xy(5, 5));  // attributes follow
  d.add_entity(EntityBytes(v, 16).xy(0, 1).f64(0.2).string("V").string("TAG").u8(0));
  d.add_entity(seqend());
  d.add_entity(EntityBytes(v, 19));  // a polyline the next line ends
  d.add_entity(EntityBytes(v, 20).xy(0, 0));
  d.add_entity(line_record(v, {0, 0, 0}, {2, 0, 0}));
  d.add_entity(EntityBytes(v, 20).xy(3, 3));  // a vertex outside any polyline
  const Bytes bytes = d.build();
  const auto drawing = Drawing::open(bytes);
  ASSERT_TRUE(drawing) << drawing.error().message;
  EXPECT_EQ(walk(*drawing), (std::vector<Seen>{{"POLYLINE", 2},
                                               {"INSERT", 1},
                                               {"POLYLINE", 1, true},
                                               {"LINE", 0},
                                               {"VERTEX", 0}}));
  ObjectOptions all;
  all.include_erased = true;
  EXPECT_EQ(walk(*drawing, all), (std::vector<Seen>{{"POLYLINE", 3},
                                                    {"LINE", 0, false, true},
                                                    {"INSERT", 1},
                                                    {"POLYLINE", 1, true},
                                                    {"LINE", 0},
                                                    {"VERTEX", 0}}));
  Error error;
  for (const DrawingObject& o : objects(*drawing, error))
    if (std::holds_alternative<Insert>(o.entity)) {
      ASSERT_NE(o.block, nullptr);
      EXPECT_EQ(o.block->name, "B");
      EXPECT_EQ(o.attributes.front().text, "V");
    }
  // A range walked again is walked again.
  ObjectRange range = objects(*drawing, error);
  std::size_t first = 0, second = 0;
  for (const auto& o : range) first += o.vertices.size() + 1;
  for (const auto& o : range) second += o.vertices.size() + 1;
  EXPECT_EQ(first, second);
}

// What walk_world visits: each line's ends in world coordinates.
std::vector<std::pair<Vec3, Vec3>> world_lines(const Drawing& d, WorldWalkResult* result = nullptr,
                                               const WorldOptions& options = {}) {
  Error error;
  std::vector<std::pair<Vec3, Vec3>> lines;
  const WorldWalkResult r = walk_world(
      d, error,
      [&](const WorldObject& w) {
        if (const auto* l = std::get_if<Line>(&w.object.entity))
          lines.emplace_back(w.block_to_world.apply(l->start), w.block_to_world.apply(l->end));
      },
      options);
  if (result) *result = r;
  return lines;
}

void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(WorldWalk, NestedInsertsArraysAndARecursionGuard) {
  DrawingBuilder d = drawing_with_layer();
  add_block(d, "INNER", {line_record(v, {0, 0, 0}, {1, 0, 0})});
  // OUTER holds INNER at (10, 0), turned a quarter, and itself.
  add_block(d, "OUTER", {EntityBytes(v, 14).options(0x04).u16(0).xy(10, 0).f64(std::numbers::pi / 2),
                         EntityBytes(v, 14).u16(1).xy(50, 50)});
  // Model space: OUTER at (100, 0) scaled 2; INNER in 2 columns 5 apart.
  d.add_entity(EntityBytes(v, 14).options(0x01 | 0x02).u16(1).xy(100, 0).f64(2).f64(2));
  d.add_entity(EntityBytes(v, 14).options(0x10 | 0x40).u16(0).xy(0, 0).u16(2).f64(5));
  const Bytes bytes = d.build();
  const auto drawing = Drawing::open(bytes);
  ASSERT_TRUE(drawing) << drawing.error().message;
  WorldWalkResult result;
  const auto lines = world_lines(*drawing, &result);
  ASSERT_EQ(lines.size(), 3u);
  expect_near(lines[0].first, {120, 0, 0});  // 100 + 2 * 10, then the quarter turn
  expect_near(lines[0].second, {120, 2, 0});
  expect_near(lines[1].first, {0, 0, 0});
  expect_near(lines[2].first, {5, 0, 0});
  EXPECT_EQ(result.cut, 1u);  // OUTER inside itself
  Error error;
  const Box3 box = bounding_box(*drawing, error);
  expect_near(box.min, {0, 0, 0});
  expect_near(box.max, {200, 100, 0});  // the inner OUTER's insertion point, scaled
  // Past the limit of block objects, inserts are cut.
  WorldOptions few;
  few.max_block_objects = 2;
  EXPECT_LT(world_lines(*drawing, &result, few).size(), 3u);
  EXPECT_GT(result.cut, 1u);
}

TEST(WorldWalk, ObjectCoordinatesElevationAndThickness) {
  DrawingBuilder d = drawing_with_layer();
  // A circle of radius 1 at (0, 0) of the plane whose normal is +X, at
  // elevation 3: in world coordinates it stands in the yz plane at x 3.
  d.add_entity(EntityBytes(v, 3).elevation(3).options(0x01).xy(0, 0).f64(1).xyz(1, 0, 0));
  // A line 0..1 along x with a thickness of 2 along +Z.
  d.add_entity(EntityBytes(v, 1).thickness(2).xyz(10, 0, 0).xyz(11, 0, 0));
  const Bytes bytes = d.build();
  const auto drawing = Drawing::open(bytes);
  ASSERT_TRUE(drawing) << drawing.error().message;
  Error error;
  std::vector<Box3> boxes;
  for (const DrawingObject& o : objects(*drawing, error)) boxes.push_back(world_bounds(o, Transform()));
  ASSERT_EQ(boxes.size(), 2u);
  expect_near(boxes[0].min, {3, -1, -1});
  expect_near(boxes[0].max, {3, 1, 1});
  expect_near(boxes[1].min, {10, 0, 0});
  expect_near(boxes[1].max, {11, 0, 2});
}

TEST(WorldWalk, BulgesBoundTheirArcs) {
  DrawingBuilder d = drawing_with_layer();
  // Two vertices 2 apart with a bulge of 1: a half circle of radius 1
  // below the chord (counter-clockwise from (0,0) to (2,0)).
  d.add_entity(EntityBytes(v, 19));
  d.add_entity(EntityBytes(v, 20).options(0x04).xy(0, 0).f64(1));
  d.add_entity(EntityBytes(v, 20).xy(2, 0));
  d.add_entity(seqend());
  const Bytes bytes = d.build();
  const auto drawing = Drawing::open(bytes);
  ASSERT_TRUE(drawing) << drawing.error().message;
  Error error;
  const Box3 box = bounding_box(*drawing, error);
  expect_near(box.min, {0, -1, 0});
  expect_near(box.max, {2, 0, 0});
}

}  // namespace
}  // namespace karvel
