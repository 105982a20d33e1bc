// Passing over entities must walk exactly as framing, reading the extended
// data and decoding each body does, and leave the reader as that walk
// leaves it: the same records, and after every call the same streams,
// walk state, record buffer and record header. Each drawing is walked both
// ways on two readers and compared wherever the passing walk returns
// (testing/walk_comparison).
#include "entities/entity_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/entity_bytes.h"
#include "testing/walk_comparison.h"
#include "testing/samples.h"
#include "testing/test_support.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

void expect_same_walk(const std::string& path, std::size_t capacity = 512) {
  EXPECT_EQ(testing::passing_walk_difference(path, capacity), "");
}

// Records of every kind the walk treats apart, in one drawing that spans
// several windows of the main stream.
DrawingBuilder mixed_drawing(std::int16_t v) {
  DrawingBuilder d(v);
  const Bytes line = testing::line_record(v, {1, 2, 3}, {4, 5, 6});
  const Bytes long_text = testing::text_record(v, {0, 0}, 1.0, std::string(2000, 'L'));  // body past the buffer
  const Bytes short_text = testing::text_record(v, {0, 0}, 1.0, "T");
  const Bytes with_xdata = EntityBytes(v, 1).xdata(testing::xdata_string("karvel")).xyz(1, 2, 3).xyz(4, 5, 6);
  const Bytes extra_flags_only = EntityBytes(v, 3).extra_flags(0x04).extra_word(1).xyz(1, 1, 0).f64(2.0);
  const Bytes insert = EntityBytes(v, 14).flags(0x80).u16(0).xy(10.0, 10.0);
  const Bytes attribute = EntityBytes(v, 15).xy(1, 1).f64(0.2).string("VALUE").string("TAG").string("").u8(0);
  const Bytes sequence_end = EntityBytes(v, 17).u32(0);
  const Bytes polyline = EntityBytes(v, 19).options(1).u8(1);
  const Bytes vertex = EntityBytes(v, 20).xy(3.0, 4.0);
  for (int run = 0; run < 120; ++run) {
    for (int i = 0; i < 5; ++i) d.add_entity(line);
    d.add_entity(EntityBytes(v, 1).deleted().xyz(0, 0, 0).xyz(1, 1, 1));
    d.add_entity(short_text);
    d.add_entity(with_xdata);
    d.add_entity(extra_flags_only);
    d.add_entity(testing::one_byte_record(0x85));
    d.add_entity(testing::one_byte_record(0));
    d.add_entity(insert);
    d.add_entity(attribute);
    d.add_entity(sequence_end);
    d.add_entity(polyline);
    for (int i = 0; i < 3; ++i) d.add_entity(vertex);
    if (run % 7 != 3) d.add_entity(sequence_end);  // some polylines left open
    d.add_entity(EntityBytes(v, 2).stored_length(3));  // shorter than its header
    if (run % 10 == 0) d.add_entity(long_text);
    if (run % 13 == 5) {  // a detour through the extra section
      const std::int32_t back = d.main_position() + 8;
      d.add_entity(testing::jump_to_extra(d.extra_position()));
      d.add_extra_entity(short_text);
      d.add_extra_entity(line);
      d.add_extra_entity(testing::jump_to(back));
    }
  }
  return d;
}

class PassingWalk : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(PassingWalk, MatchesTheDecodingWalk) {
  testing::TempDir dir;
  const std::string path = dir.write("MIXED.DWG", mixed_drawing(GetParam()));
  // Turns of one record, of a few, and of a window's worth.
  for (const std::size_t capacity : {1, 7, 512}) {
    SCOPED_TRACE(capacity);
    expect_same_walk(path, capacity);
  }
}

TEST_P(PassingWalk, StopsAtTheSectionEndInsideAWindow) {
  DrawingBuilder d = mixed_drawing(GetParam());
  const std::int32_t cut = d.main_position() / 2;
  d.adjust_directory = [cut](SectionDirectory& dir) { dir.entity_end = dir.entity_start + cut; };
  testing::TempDir dir;
  expect_same_walk(dir.write("CUT.DWG", d));
}

TEST_P(PassingWalk, MatchesOnDamagedCopies) {
  const Bytes whole = mixed_drawing(GetParam()).build();
  testing::TempDir dir;
  std::mt19937 random(static_cast<unsigned>(GetParam()) + 1);
  for (int copy = 0; copy < 40; ++copy) {
    Bytes damaged = whole;
    if (copy % 2 == 0) {
      damaged.resize(std::uniform_int_distribution<std::size_t>(0, whole.size())(random));
    } else {
      for (int i = 0; i < 20; ++i) {
        damaged[std::uniform_int_distribution<std::size_t>(0, whole.size() - 1)(random)] =
            static_cast<std::uint8_t>(random());
      }
    }
    SCOPED_TRACE(copy);
    expect_same_walk(dir.write("DAMAGED" + std::to_string(copy) + ".DWG", damaged));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, PassingWalk, ::testing::Values(0, 1, 2, 3, 4));

TEST(PassingWalk, MatchesOnTheSamples) {
  testing::TempDir dir;
  for (const testing::Sample& s : testing::samples()) {
    SCOPED_TRACE(s.file_name);
    expect_same_walk(dir.write(s.file_name, s.drawing));
  }
}

TEST(PassingWalkCorpus, MatchesOnEveryRealDrawing) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& file : testing::corpus_files()) {
    SCOPED_TRACE(file);
    expect_same_walk(testing::corpus_dir() + "/" + file);
  }
}

}  // namespace
}  // namespace karvel
