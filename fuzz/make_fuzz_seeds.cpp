// Writes builder-made seed drawings into the folder named on the command
// line: every version and header level, the bundled samples, and for each
// version a drawing with every entity type (all option bits set), one-byte
// records, extended data of every item code, jumps into the extra entity
// section and back, and blocks with their definitions.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// A record of `type` with every optional common field and every option
// bit, and enough body bytes for any layout.
Bytes full_record(std::int16_t v, std::uint8_t type, std::uint16_t options) {
  EntityBytes e(v, type);
  e.options(options).color(5).linetype(2).elevation(1.0).thickness(2.0).handle(Bytes{0x12, 0x34});
  if (v >= 4) e.extra_word(1);
  // Forty doubles from 0.0 to 19.5, all different, so the body is the same for every type and
  // option set.
  for (int i = 0; i < 40; ++i) e.f64(0.5 * i);
  e.string("seed text");
  return e;
}

Bytes xdata_record(std::int16_t v) {
  // The reports read extended data before the body, so the two points that end this record come
  // after all the items.
  return EntityBytes(v, 1)
      .xdata(xdata_string("app"))
      .xdata(xdata_word(1, 7))
      .xdata(xdata_control(true))
      .xdata(xdata_word(3, 9))
      .xdata(xdata_chunk(Bytes{1, 2, 3}))
      .xdata(xdata_handle(Bytes{1, 2, 3, 4, 5, 6, 7, 8}))
      .xdata(xdata_point(10, {1, 2, 3}))
      .xdata(xdata_point(13, {4, 5, 6}))
      .xdata(xdata_real(40, 1.5))
      .xdata(xdata_word(70, 3))
      .xdata(xdata_long(123456))
      .xdata(xdata_code_only(7))
      .xdata(xdata_control(false))
      .xyz(0, 0, 0)
      .xyz(1, 1, 1);
}

// Positions are asked of the builder as the drawing grows, so the order of the calls matters: a
// jump or block record must take its target's position before the target is added.
DrawingBuilder everything(std::int16_t v, std::uint16_t level) {
  DrawingBuilder d(v, level);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(v, "WALLS", -3, 1));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  d.add_record(kStyleTable, style_record(v, "STANDARD", "txt"));
  // 23 types, each once with all option bits and once with none, make 46 records.
  for (std::uint8_t type = 1; type <= 24; ++type) {
    if (type == 18) continue;
    d.add_entity(full_record(v, type, 0xFFFF));
    d.add_entity(full_record(v, type, 0x0000));
  }
  for (std::uint8_t type : {0, 5, 6, 10, 25, 0x85, 0x7F}) d.add_entity(one_byte_record(type));
  d.add_entity(xdata_record(v));
  // Small records shaped by hand, whose order counts as well: one of type 19, two of type 20 and a
  // 17, then a 14, a 15 and another 17.
  d.add_entity(EntityBytes(v, 19).options(0x01).u8(1));
  d.add_entity(EntityBytes(v, 20).xy(1, 2));
  d.add_entity(EntityBytes(v, 20).options(0x4000 | 0x20 | 0x80).u16(1).u16(3));
  d.add_entity(EntityBytes(v, 17).u32(0));
  d.add_entity(EntityBytes(v, 14).flags(0x80).u16(0).xy(3, 4));
  d.add_entity(EntityBytes(v, 15).xy(1, 1).f64(0.2).string("V").string("T").string("").u8(0));
  d.add_entity(EntityBytes(v, 17).u32(0));
  // Taken before the jump is added: 8 bytes past the jump's own start, so that the way back passes
  // over it. With the jump at 1000 the walk returns to 1008, where the line is added below.
  const std::int32_t back = d.main_position() + 8;
  d.add_entity(jump_to_extra(d.extra_position()));
  d.add_extra_entity(circle_record(v, {1, 1, 0}, 1.0));
  d.add_extra_entity(jump_to(back));
  d.add_entity(line_record(v, {0, 0, 0}, {1, 1, 1}));

  // The block's position is read before its entities are added, so the record points at the first
  // of them.
  d.add_record(kBlockTable, block_record(v, "XREFED", d.block_position()));
  d.add_block_entity(EntityBytes(v, 12).options(0x06).xy(0, 0).string("PARTS.DWG").string("extra"));
  d.add_block_entity(line_record(v, {0, 0, 0}, {1, 0, 0}));
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, "PURGED", 0, 0x80));
  // This block's end lies in the extra section, behind the circle and the jump back added earlier.
  // No jump returns from it, since the walk of the block stops there.
  d.add_record(kBlockTable, block_record(v, "JUMPY", d.block_position()));
  d.add_block_entity(block_begin_record(v, {0, 0}));
  d.add_block_entity(jump_to_extra(d.extra_position()));
  d.add_extra_entity(block_end_record(v));
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  int written = 0;
  // The first failed write ends the program with status 1, so the count printed at the end stands
  // for a full set.
  auto write = [&](const DrawingBuilder& d, const std::string& name) {
    if (!d.write_to(folder + "/" + name)) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      std::exit(1);
    }
    ++written;
  };
  // After 0 the levels come in neighbouring pairs, such as 80 and 81, so that a reader that
  // changes between the two meets both sides.
  const std::uint16_t levels[] = {0, 80, 81, 104, 105, 159, 160, 204, 205};
  // Five versions with nine header seeds and one full drawing each give 50 files, before the
  // samples.
  for (std::int16_t v = 0; v <= 4; ++v) {
    for (std::uint16_t level : levels)
      write(DrawingBuilder(v, level), "header-v" + std::to_string(v) + "-l" + std::to_string(level) + ".dwg");
    write(everything(v, default_level(v)), "everything-v" + std::to_string(v) + ".dwg");
  }
  for (const Sample& sample : samples()) write(sample.drawing, "sample-" + sample.file_name);
  std::printf("%d seeds\n", written);
  return 0;
}
