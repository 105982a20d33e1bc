// The reader library on its own: this program links karvel_reader and the
// drawing builder but no report, opens a drawing and walks its entities,
// its tables and its block definitions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "tables/table_reader.h"
#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel {
using namespace detail;
namespace {

using testing::DrawingBuilder;
using testing::EntityBytes;

// The process id keeps test runs at the same time from overwriting each other's drawing.
std::string temp_path(const char* name) {
  return "/tmp/karvel-reader-alone-" + std::to_string(::getpid()) + "-" + name;
}

TEST(ReaderAlone, OpensADrawingAndWalksItsEntitiesAndTables) {
  const std::int16_t v = VER_AC1009;
  DrawingBuilder d(v);
  d.add_entity(testing::line_record(v, {0, 0, 0}, {1, 2, 3}));
  // The word 70 with value 9 is what the check of xdata_int_1070 looks for later.
  d.add_entity(EntityBytes(v, 3).xdata(testing::xdata_word(70, 9)).xy(4, 5).f64(6));
  d.add_entity(testing::jump_to_extra(0));
  // Taken before the block's entities are added, since the block record must point at the first of
  // them.
  const std::uint32_t frame = d.block_position();
  d.add_block_entity(EntityBytes(v, 12).options(0x0002).xy(0, 0).string("FRAME.DWG"));
  d.add_block_entity(testing::block_end_record(v));
  d.add_record(testing::kBlockTable, testing::block_record(v, "FRAME", frame));
  d.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  d.add_record(testing::kLayerTable, testing::layer_record(v, "WALLS", -1, 0));
  d.add_extra_entity(testing::text_record(v, {1, 1}, 0.5, "ALONE"));
  d.add_extra_entity(testing::end_marker());
  const std::string path = temp_path("D.DWG");
  ASSERT_TRUE(d.write_to(path));

  auto reader = std::make_unique<Reader>();
  ASSERT_EQ(drawing_open(*reader, path.c_str(), 16384, 8192, 4096), 1);
  ASSERT_EQ(identify_drawing(*reader), 1);
  // Removed early so that a failed check below leaves no file behind. On POSIX an open file stays
  // readable after its name is gone.
  std::remove(path.c_str());

  start_entity_scan(*reader);
  std::string seen;
  while (next_entity(*reader)) {
    if (reader->entity.has_xdata) {
      read_xdata_length(*reader);
      // The loop has no body: it only runs through the items until none is left, before the entity
      // itself is decoded.
      while (read_xdata_item(*reader)) {
      }
    }
    decode_entity(*reader);
    seen += std::to_string(reader->entity.type) + " ";
  }
  // The 7 is the text in the extra section, so the scan followed the jump. Neither the jump nor
  // the end marker is reported as an entity.
  EXPECT_EQ(seen, "1 3 7 ");
  EXPECT_STREQ(reader->entity.text, "ALONE");
  // Still the value from the second entity, as the text that came last carries no extended data.
  EXPECT_EQ(reader->entity.xdata_int_1070, 9);

  start_layer_table(*reader);
  read_layer_record(*reader);
  // Each read replaces the record before it: layer 0 first, then WALLS.
  read_layer_record(*reader);
  EXPECT_STREQ(reader->tables.layer.name, "WALLS");
  EXPECT_EQ(reader->tables.layer.color, -1);

  start_block_table(*reader);
  read_block_record(*reader);
  EXPECT_STREQ(reader->tables.block.name, "FRAME");
  // Follows the read of FRAME, whose definition the walk enters; its first entity is the block
  // begin with the drawing name.
  start_block_walk(*reader);
  ASSERT_EQ(next_entity(*reader), 1);
  EXPECT_EQ(decode_entity(*reader), 1);
  EXPECT_STREQ(reader->entity.xref_path, "FRAME.DWG");
  drawing_close(*reader);
}

}  // namespace
}  // namespace karvel
