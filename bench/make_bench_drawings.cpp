// Writes the drawings of the benchmark:
//   make_bench_drawings big FILE ENTITIES     one AC1009 drawing of mixed entities
//   make_bench_drawings small FOLDER COUNT    COUNT small drawings of every version
// The entity mix: lines, circles, arcs, text, polylines with vertices, block
// references with attributes, 3D faces, some with extended data, and a jump
// into the extra entity section and back every few hundred records (in the
// first 64 MiB, as far as a jump reaches). Every drawing is sound:
// karvel-check finds it valid.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// One run of records of every kind; `n` counts the entities written.
class MixedEntities {
 public:
  explicit MixedEntities(std::int16_t version) : v_(version) {
    const Point3 a{1.0, 2.0, 0.0}, b{4.0, 6.0, 0.0};
    line_ = line_record(v_, a, b);
    line_xdata_ = EntityBytes(v_, 1)
                      .layer(1)
                      .xdata(xdata_string("karvel"))
                      .xdata(xdata_word(70, 5))
                      .xdata(xdata_real(40, 2.5))
                      .xyz(1.0, 2.0, 0.0)
                      .xyz(3.0, 4.0, 0.0);
    circle_ = circle_record(v_, a, 2.5);
    arc_ = EntityBytes(v_, 8).color(3).xy(5.0, 5.0).f64(1.5).f64(0.0).f64(1.57);
    text_ = text_record(v_, {1.0, 1.0}, 0.2, "BENCHMARK TEXT OF A DRAWING");
    face_ = EntityBytes(v_, 22).xyz(0, 0, 0).xyz(1, 0, 0).xyz(1, 1, 0).xyz(0, 1, 0);
    polyline_ = EntityBytes(v_, 19).options(0x01).u8(1);
    vertex_ = EntityBytes(v_, 20).xy(3.0, 4.0);
    sequence_end_ = EntityBytes(v_, 17).u32(0);
    insert_ = EntityBytes(v_, 14).flags(0x80).u16(0).xy(10.0, 10.0);
    attribute_ = EntityBytes(v_, 16).xy(10.0, 10.5).f64(0.2).string("VALUE").string("TAG").u8(0);
  }

  // Appends one run of 27 entities to the main section (about 50 bytes per
  // entity).
  void add_run(DrawingBuilder& d, long& n) {
    for (int i = 0; i < 4; ++i) add(d, line_, n);
    add(d, line_xdata_, n);
    for (int i = 0; i < 2; ++i) add(d, circle_, n);
    for (int i = 0; i < 3; ++i) add(d, arc_, n);
    for (int i = 0; i < 3; ++i) add(d, text_, n);
    for (int i = 0; i < 4; ++i) add(d, face_, n);
    add(d, polyline_, n);
    for (int i = 0; i < 4; ++i) add(d, vertex_, n);
    add(d, sequence_end_, n);
    add(d, insert_, n);
    for (int i = 0; i < 2; ++i) add(d, attribute_, n);
    add(d, sequence_end_, n);
  }

  // A detour: a jump into the extra entity section, a few entities there,
  // and a jump back to the record behind the first jump.
  void add_detour(DrawingBuilder& d, long& n) {
    const std::int32_t back = d.main_position() + 8;
    d.add_entity(jump_to_extra(d.extra_position()));
    for (int i = 0; i < 3; ++i) {
      d.add_extra_entity(circle_);
      ++n;
    }
    d.add_extra_entity(jump_to(back));
  }

 private:
  static void add(DrawingBuilder& d, const Bytes& record, long& n) {
    d.add_entity(record);
    ++n;
  }
  std::int16_t v_;
  Bytes line_, line_xdata_, circle_, arc_, text_, face_, polyline_, vertex_, sequence_end_, insert_, attribute_;
};

DrawingBuilder mixed_drawing(std::int16_t version, long entities) {
  DrawingBuilder d(version);
  d.vars = samples().back().drawing.vars;
  // What the entities name: layers 0 and 1, the text style of the texts
  // and attributes.
  d.add_record(kLayerTable, layer_record(version, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(version, "NOTES", 3, 0));
  d.add_record(kLinetypeTable, linetype_record(version, "CONTINUOUS", "Solid line"));
  d.add_record(kStyleTable, style_record(version, "STANDARD", "txt"));
  // One block, DOOR, whose definition the block list walks.
  d.add_record(kBlockTable, block_record(version, "DOOR", d.block_position()));
  d.add_block_entity(block_begin_record(version, {0.0, 0.0}));
  d.add_block_entity(line_record(version, {0, 0, 0}, {0, 2, 0}));
  d.add_block_entity(block_end_record(version));
  MixedEntities mix(version);
  long n = 0;
  // Detours before runs, so that no jump back lands on the section's end
  // (a record reached through a jump is read without the end test), and
  // only where a jump can lead back: a jump target holds 26 bits.
  constexpr std::int32_t kJumpReach = 1 << 26;
  while (n < entities) {
    if (n % 400 < 30 && d.main_position() + 8 < kJumpReach) mix.add_detour(d, n);
    mix.add_run(d, n);
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_bench_drawings big FILE ENTITIES | small FOLDER COUNT\n");
    return 2;
  }
  const long count = std::atol(argv[3]);
  if (std::strcmp(argv[1], "big") == 0) return mixed_drawing(4, count).write_to(argv[2]) ? 0 : 1;
  for (long i = 0; i < count; ++i) {
    const auto version = static_cast<std::int16_t>(i % 5);
    const std::string path = std::string(argv[2]) + "/B" + std::to_string(i) + ".DWG";
    if (!mixed_drawing(version, 20 + i % 50).write_to(path)) return 1;
  }
  return 0;
}
