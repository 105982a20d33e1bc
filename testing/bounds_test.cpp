// Offsets, sizes and counts near 2^31, with the masked bits set, in every
// place the header and the records give them: every report still runs to
// its closing rule.
#include <gtest/gtest.h>

#include <functional>

#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// The leading newline makes the match demand a rule that starts its own line, and since the
// output's tail is compared, nothing may follow it, not even a newline.
const std::string kRule = "\n---------------------------------------------------------------------------";

// A drawing with a block, a layer, an entity and a jump into the extra
// section, damaged by `damage`.
Bytes damaged_drawing(const std::function<void(DrawingBuilder&)>& damage) {
  DrawingBuilder d(4);
  // The block's offset is read before its begin record is added, so the table entry points at that
  // record.
  d.add_record(kBlockTable, block_record(4, "DOOR", d.block_position()));
  d.add_block_entity(block_begin_record(4, {0, 0}));
  d.add_block_entity(block_end_record(4));
  d.add_record(kLayerTable, layer_record(4, "0", 7, 0));
  d.add_entity(line_record(4, {0, 0, 0}, {1, 1, 1}));
  // Taken before the jump is added: 8 bytes on is where the extra section's closing jump returns,
  // just past the jump that left. An entity that `damage` appends later lands there.
  const std::int32_t back = d.main_position() + 8;
  d.add_entity(jump_to_extra(d.extra_position()));
  d.add_extra_entity(circle_record(4, {0, 0, 0}, 1.0));
  d.add_extra_entity(jump_to(back));
  // Runs last, so its settings override those made above and its records follow the intact ones.
  damage(d);
  return d.build();
}

TEST(Bounds, OffsetsAndSizesNearTheTopOfTheRangeEndEveryReportCleanly) {
  struct Case {
    const char* what;
    std::function<void(DrawingBuilder&)> damage;
  };
  // Holds `f` by value, as the returned function outlives this call; running it only stores `f` in
  // the builder, ahead of build().
  const auto directory = [](std::function<void(SectionDirectory&)> f) {
    return [f](DrawingBuilder& d) { d.adjust_directory = f; };
  };
  const Case cases[] = {
      {"entity section at the top of the range",
       directory([](SectionDirectory& s) { s.entity_start = s.entity_end = 0x7FFFFFFF; })},
      {"entity section before the file", directory([](SectionDirectory& s) { s.entity_start = INT32_MIN; })},
      {"entity section without an end", directory([](SectionDirectory& s) { s.entity_end = 0x7FFFFFFF; })},
      {"extra section at the top, so extra jumps pass 2^31",
       directory([](SectionDirectory& s) { s.extra_start = 0x7FFFFFF0; })},
      {"extra start defaulted from sizes whose sum passes 2^31",
       directory([](SectionDirectory& s) {
         s.extra_start = 0;
         // Already the largest signed 32-bit value, so adding a size of even 1 passes it.
         s.block_start = 0x7FFFFFFF;
         s.block_size = 0xFFFFFFFF;
       })},
      {"block section at the top, definitions past 2^31",
       directory([](SectionDirectory& s) { s.block_start = 0x7FFFFFFF; })},
      {"block section before the file", directory([](SectionDirectory& s) { s.block_start = INT32_MIN; })},
      {"every size with its masked bits set",
       directory([](SectionDirectory& s) {
         s.block_size = 0xFFFFFFFF;
         s.extra_size = 0xFFFFFFFF;
       })},
      {"tables at the top with every count and size at their largest",
       [](DrawingBuilder& d) {
         for (TableId t : {kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable, kUcsTable, kVportTable}) {
           d.set_table_start(t, 0x7FFFFFFF);
           // As a signed 32-bit number this count is -1; unsigned, its product with the record
           // size 0xFFFF is far beyond 32 bits.
           d.set_record_count(t, 0xFFFFFFFF);
           d.set_record_size(t, 0xFFFF);
         }
       }},
      {"tables before the file, counts of 32767",
       [](DrawingBuilder& d) {
         for (TableId t : {kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable, kUcsTable, kVportTable}) {
           d.set_table_start(t, INT32_MIN);
           // Even with records of 0xFFFF bytes, 32767 of them span 2147385345 bytes, so from
           // INT32_MIN the table would still end at -98303, before the file.
           d.set_record_count(t, 0x7FFF);
         }
       }},
      {"a block definition offset with its masked bits set",
       [](DrawingBuilder& d) { d.add_record(kBlockTable, block_record(4, "FAR", 0xFFFFFFFF)); }},
      {"jumps to the top of the range",
       [](DrawingBuilder& d) {
         d.add_entity(jump_record(0x7FFFFFFF));
         d.add_entity(jump_record(0xFFFFFFFF));
       }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write("D.DWG", damaged_drawing(c.damage));
    // Two runs share out the report letters, so a failure message names the half it came from.
    for (const char* letters : {"-rthebl", "-ysuvp"}) {
      RunResult r = run_karvel_captured({letters, path});
      EXPECT_EQ(r.status, 0) << c.what;
      // Must stop the test here: with shorter output the subtraction below would wrap around and
      // substr would throw.
      ASSERT_GE(r.out.size(), kRule.size()) << c.what;
      EXPECT_EQ(r.out.substr(r.out.size() - kRule.size()), kRule) << c.what << " " << letters;
    }
  }
}

}  // namespace
}  // namespace karvel::testing
