// What a user writes in ordinary C++ does not dangle: a walk of a Drawing
// that is a temporary, entities kept after their Drawing is gone, a walk
// returned from a function whose Drawing died. Each reads every name and
// item that views the drawing's tables; under AddressSanitizer
// (tools/test-sanitized.sh) a use after free fails the test.
#include <ranges>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel {
namespace {

// A walk is a range as the standard library knows one.
static_assert(std::input_iterator<EntityRange::iterator>);
static_assert(std::ranges::input_range<EntityRange>);

// A drawing whose entities name layers, a linetype, a style and a block,
// with extended data naming a layer.
std::string named_drawing(const testing::TempDir& dir) {
  const std::int16_t v = detail::VER_AC1009;
  testing::DrawingBuilder b(v);
  b.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  b.add_record(testing::kLayerTable, testing::layer_record(v, "A LAYER WITH A LONG NAME", 3, 0));
  b.add_record(testing::kLinetypeTable, testing::linetype_record(v, "A LINETYPE WITH A LONG NAME", "dashes"));
  b.add_record(testing::kStyleTable, testing::style_record(v, "A STYLE WITH A LONG NAME", "txt"));
  b.add_record(testing::kBlockTable, testing::block_record(v, "A BLOCK WITH A LONG NAME", b.block_position()));
  b.add_block_entity(testing::block_begin_record(v, {0.0, 0.0}));
  b.add_block_entity(testing::block_end_record(v));
  b.add_entity(testing::EntityBytes(v, 1)
                   .layer(1)
                   .linetype(0)
                   .xdata(testing::xdata_word(3, 1))
                   .xdata(testing::xdata_string("A STRING LONGER THAN A SHORT ONE"))
                   .xyz(1, 2, 3)
                   .xyz(4, 5, 6));
  b.add_entity(testing::EntityBytes(v, 7).layer(1).options(0x08).xy(1, 1).f64(0.2).string("TEXT").u8(0));
  b.add_entity(testing::EntityBytes(v, 14).layer(1).u16(0).xy(10, 10));
  return dir.write("NAMED.DWG", b);
}

// Every name of an entity and its items, as one text.
void add(std::string& s, std::string_view name) {
  if (!s.empty()) s += '|';
  s.append(name);
}
std::string names_of(EntityRef e) {
  const EntityCommon& c = e.common();
  std::string s;
  add(s, c.layer);
  add(s, c.linetype);
  for (const XDataItem& item : c.xdata) add(s, item.text);
  if (const Text* t = e.get_if<Text>()) add(s, t->style);
  if (const Insert* i = e.get_if<Insert>()) add(s, i->name);
  return s;
}

const std::vector<std::string> kExpected = {
    "A LAYER WITH A LONG NAME|A LINETYPE WITH A LONG NAME|A LAYER WITH A LONG NAME|A STRING LONGER THAN A SHORT ONE",
    "A LAYER WITH A LONG NAME|BYLAYER|A STYLE WITH A LONG NAME",
    "A LAYER WITH A LONG NAME|BYLAYER|A BLOCK WITH A LONG NAME",
};

TEST(Lifetimes, AWalkOfATemporaryDrawing) {
  const testing::TempDir dir;
  const std::string path = named_drawing(dir);
  Error error;
  std::vector<std::string> seen;
  // The Drawing is a temporary of the range's initializer: it is gone
  // before the first entity is read.
  for (const auto& e : Drawing::open(path)->entities(error)) seen.push_back(names_of(e));
  EXPECT_FALSE(error) << error.message;
  EXPECT_EQ(seen, kExpected);
}

TEST(Lifetimes, EntitiesKeptAfterTheirDrawing) {
  const testing::TempDir dir;
  std::vector<Entity> kept;
  {
    const auto drawing = Drawing::open(named_drawing(dir));
    ASSERT_TRUE(drawing);
    Error error;
    for (const EntityRef e : drawing->entities(error)) kept.push_back(e);
  }
  std::vector<std::string> seen;
  for (const Entity& e : kept) seen.push_back(names_of(e));
  EXPECT_EQ(seen, kExpected);
  // A copy of a copy holds its items too.
  const Entity again = kept.front();
  kept.clear();
  EXPECT_EQ(names_of(again), kExpected.front());
}

EntityRange walk_of(const std::string& path, Error& error) {
  const auto drawing = Drawing::open(path);
  return drawing->entities(error);
}

TEST(Lifetimes, AWalkReturnedFromAFunctionWhoseDrawingDied) {
  const testing::TempDir dir;
  Error error;
  EntityRange range = walk_of(named_drawing(dir), error);
  std::vector<std::string> seen;
  for (const EntityRef e : range) seen.push_back(names_of(e));
  EXPECT_FALSE(error) << error.message;
  EXPECT_EQ(seen, kExpected);
}

}  // namespace
}  // namespace karvel
