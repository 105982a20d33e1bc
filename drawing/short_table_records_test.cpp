// Table records shorter than the fields their table lays out for the
// drawing's version: the library says which fields each did not hold,
// and walks no block whose record lacks the offset of its definition.
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "reader/drawing_slot.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel {
using namespace detail;
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::TableId;
using Names = std::vector<std::string_view>;

// Where the table's own fields begin: behind the flags byte, the 32-byte
// name and, in AC1009, a word.
std::uint16_t fields_at(std::int16_t v) { return v >= VER_AC1009 ? 35 : 33; }

// Asks held() about each name of field_names(), so the result keeps the order of the fields and
// can be compared with a plain list.
template <class Record>
Names lacking(const Record& record) {
  Names names;
  for (std::string_view name : field_names(record))
    if (!held(record, name)) names.push_back(name);
  return names;
}

// The fields the first record of `table` lacks.
Names lacking_in(const Drawing& d, TableId table) {
  switch (table) {
    case testing::kLayerTable: return lacking(d.layers().at(0));
    case testing::kLinetypeTable: return lacking(d.linetypes().at(0));
    case testing::kStyleTable: return lacking(d.styles().at(0));
    case testing::kViewTable: return lacking(d.views().at(0));
    case testing::kUcsTable: return lacking(d.ucs().at(0));
    case testing::kVportTable: return lacking(d.vports().at(0));
    case testing::kBlockTable: return lacking(d.blocks().at(0));
    default: return {"no such table"};
  }
}

// A whole record of the version for each table; the cut comes from the record size the test sets,
// not from here. The values matter where a case cuts through them, as with the five letters of
// "WALLS".
Bytes record_of(std::int16_t v, TableId table) {
  switch (table) {
    case testing::kLayerTable: return testing::layer_record(v, "WALLS", 3, 0);
    case testing::kLinetypeTable: {
      // Two elements of 8 bytes each: 58 + 16 bytes hold the pattern whole, 58 + 12 end in the
      // middle of the second element.
      testing::LinetypeValues dashed("DASHED");
      dashed.description = "__ __";
      dashed.pattern_length = 0.75;
      dashed.elements = {0.5, -0.25};
      return testing::linetype_record(v, dashed);
    }
    case testing::kStyleTable: return testing::style_record(v, "STANDARD", "txt");
    case testing::kViewTable: return testing::view_record(v, testing::ViewValues("TOP"));
    case testing::kUcsTable: return testing::ucs_record(v, testing::UcsValues("TILTED"));
    case testing::kVportTable: return testing::vport_record(v, testing::VportValues("*ACTIVE"));
    case testing::kBlockTable: return testing::block_record(v, "PART", 0);
    default: return {};
  }
}

TEST(TableRecords, ARecordShorterThanItsFieldsSaysWhichItLacks) {
  struct Case {
    const char* what;
    TableId table;
    // A positive size counts from fields_at(), so 2 means 37 bytes in AC1009 and 35 in AC1006. A
    // negative one counts from 35 in both versions: 7 - 35 gives a record of 7 bytes.
    int size;  // relative to fields_at(); 0 the version's usual size
    // In the order of field_names(), as the lists are compared element by element.
    Names missing;
  };
  using testing::kBlockTable, testing::kLayerTable, testing::kLinetypeTable, testing::kStyleTable,
      testing::kUcsTable, testing::kViewTable, testing::kVportTable;
  // The sizes follow from the layouts. Seven bytes hold the flags, "WALLS" and its NUL, so the
  // name still reads whole; four stop after "WAL". A view's height, centre, width and direction
  // take 8 + 16 + 8 + 24 = 56 bytes. A UCS at 60 is 12 bytes into the y axis, which begins at 48.
  // A viewport configuration has 18 reals and 8 words, 144 + 16 = 160, before its snap angle.
  const Case cases[] = {
      {"a whole layer", kLayerTable, 0, {}},
      {"a layer without its linetype", kLayerTable, 2, {"linetype_index"}},
      {"a layer that ends inside its colour", kLayerTable, 1, {"color", "linetype_index"}},
      {"a layer that ends behind the NUL of its name", kLayerTable, 7 - 35, {"color", "linetype_index"}},
      {"a layer that ends inside its name", kLayerTable, 4 - 35, {"name", "color", "linetype_index"}},
      {"a whole linetype", kLinetypeTable, 0, {}},
      {"a linetype that ends inside its pattern", kLinetypeTable, 58 + 12, {"pattern"}},
      {"a linetype that holds its pattern and no more", kLinetypeTable, 58 + 16, {}},
      {"a linetype without its count", kLinetypeTable, 49, {"pattern_length", "pattern"}},
      {"a whole style", kStyleTable, 0, {}},
      {"a style that ends inside its font", kStyleTable, 33 + 2, {"font"}},
      {"a style without its last height", kStyleTable, 25, {"last_height", "font"}},
      {"a whole view", kViewTable, 0, {}},
      {"a view that ends with its direction",
       kViewTable,
       56,
       {"mode_byte", "target", "lens_length", "front_clip", "back_clip", "twist", "view_mode"}},
      {"a whole UCS", kUcsTable, 0, {}},
      {"a UCS that ends inside its y axis", kUcsTable, 60, {"y_axis"}},
      {"a whole viewport configuration", kVportTable, 0, {}},
      {"a viewport configuration that ends behind its words",
       kVportTable,
       160,
       {"snap_angle", "snap_base", "snap_spacing", "grid_spacing"}},
      {"a whole block entry", kBlockTable, 0, {}},
      {"a block entry without the offset of its definition", kBlockTable, 2, {"definition_offset"}},
  };
  // The table's own fields begin at 33 in the one version and at 35 in the other, so each case
  // runs against both layouts.
  for (const std::int16_t v : {VER_AC1006, VER_AC1009}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (v == VER_AC1009 ? " (AC1009)" : " (AC1006)"));
      DrawingBuilder b(v);
      // The name's offsets are the same in every version.
      const int size = c.size == 0 ? 0 : c.size + (c.size < 0 ? 35 : fields_at(v));
      if (size) b.set_record_size(c.table, static_cast<std::uint16_t>(size));
      b.add_record(c.table, record_of(v, c.table));
      // Entities enough for a file as long as its header says it is.
      for (int i = 0; i < 4; ++i) b.add_entity(testing::line_record(v, {0, 0, 0}, {1, 1, 0}));
      // Opening a drawing also reads the block begin of a live entry whose offset it holds, so the
      // whole entry needs a definition at offset 0 to point to.
      if (c.table == kBlockTable) {
        b.add_block_entity(testing::block_begin_record(v, {1, 2}));
        b.add_block_entity(testing::block_end_record(v));
      }
      const Bytes bytes = b.build();
      auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
      ASSERT_TRUE(drawing) << drawing.error().message;
      EXPECT_EQ(lacking_in(*drawing, c.table), c.missing);
    }
  }
}

// Zeros in place of the lost bytes would give offset 0, and a real definition lies there: a block
// begin at (1, 2) and a line. Following the offset by mistake would therefore succeed and show up
// as a base point of (1, 2) and one line walked.
TEST(TableRecords, ABlockWhoseRecordLacksItsDefinitionIsNotWalkedFromOffsetZero) {
  const std::int16_t v = VER_AC1009;
  DrawingBuilder b(v);
  // 35 bytes up to the table's own fields and 2 more, too few for the whole offset, while the name
  // is complete.
  b.set_record_size(testing::kBlockTable, 37);
  b.add_record(testing::kBlockTable, testing::block_record(v, "PART", 0));
  b.add_block_entity(testing::block_begin_record(v, {1, 2}));
  b.add_block_entity(testing::line_record(v, {0, 0, 0}, {1, 1, 0}));
  b.add_block_entity(testing::block_end_record(v));
  const Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  ASSERT_TRUE(drawing);
  const Block& block = drawing->blocks().at(0);
  EXPECT_FALSE(held(block, "definition_offset"));
  EXPECT_TRUE(held(block, "name"));
  EXPECT_EQ(block.base_point, (Vec3{0, 0, 0}));  // its definition was not read
  bool warned = false;
  for (const Warning& w : drawing->warnings()) warned |= w.message.find("\"PART\"") != std::string::npos;
  EXPECT_TRUE(warned);
  Error error;
  std::size_t walked = 0;
  // Counts lines only, since the definition at offset 0 has exactly one. The error checked below
  // tells a refused walk from a block that is merely empty.
  for (EntityRef e : drawing->block_entities(block, error)) walked += e.holds<Line>();
  EXPECT_EQ(walked, 0u);
  EXPECT_TRUE(error);
}

TEST(TableRecords, NamesOfTheFieldsBeginWithThoseEveryRecordHas) {
  // The begin and end come from two temporary layers, yet belong to one array: field_names()
  // returns a span over a static list, not over the record.
  EXPECT_EQ(std::vector<std::string_view>(field_names(Layer{}).begin(), field_names(Layer{}).end()),
            (Names{"flags", "name", "color", "linetype_index"}));
  // A name the record kind does not have counts as held, whatever bits are set.
  EXPECT_TRUE(held(Layer{}, "no such field"));
  Layer short_layer;
  // Bits count along the names above: flags 0, name 1, color 2, linetype_index 3.
  short_layer.missing_fields = 1u << 3;
  EXPECT_FALSE(held(short_layer, "linetype_index"));
  EXPECT_TRUE(held(short_layer, "color"));
  EXPECT_TRUE(held(short_layer, "no such field"));
}

}  // namespace
}  // namespace karvel
