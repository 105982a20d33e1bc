// Passing over entities must walk exactly as framing, reading the extended
// data and decoding each body does, and leave the reader as that walk
// leaves it: the same records, and after every call the same streams,
// walk state, record buffer and record header. Each drawing is walked both
// ways on two readers and compared wherever the passing walk returns.
#include "entities/entity_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <sstream>

#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"
#include "testing/samples.h"
#include "testing/test_support.h"

namespace karvel {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

// What a walk leaves in the reader that a later read could see. The
// fields of the body itself are not part of it: passing leaves them.
struct WalkState {
  std::size_t records = 0;  // records met so far
  int current_stream = 0;   // 0 main, 1 extra, 2 block
  std::array<std::int64_t, 3> positions{};
  std::int64_t walk_bytes = 0;
  std::int32_t jump_target = 0;
  bool block_walk = false;
  bool sequence_open = false;
  std::array<std::uint8_t, RecordBuffer::kSize> buffer{};
  int type = 0;
  bool deleted = false, has_xdata = false;
  unsigned flags = 0, remaining = 0, layer_index = 0, options = 0, extra_flags = 0, xdata_remaining = 0;
};

WalkState state_of(Reader& reader, std::size_t records) {
  const DrawingSlot& slot = reader.slot();
  const EntityRecord& e = reader.entity;
  WalkState s;
  s.records = records;
  s.current_stream = slot.current_stream == &slot.main_stream ? 0 : slot.current_stream == &slot.extra_stream ? 1 : 2;
  s.positions = {slot.main_stream.position(), slot.extra_stream.position(), slot.block_stream.position()};
  s.walk_bytes = slot.walk_bytes;
  s.jump_target = slot.jump_target;
  s.block_walk = slot.block_walk;
  s.sequence_open = slot.sequence_open;
  std::memcpy(s.buffer.data(), reader.record_buffer.bytes, RecordBuffer::kSize);
  s.type = e.type;
  s.deleted = e.deleted;
  s.has_xdata = e.has_xdata;
  s.flags = e.flags;
  s.remaining = e.remaining;
  s.layer_index = e.layer_index;
  s.options = e.options;
  s.extra_flags = e.extra_flags;
  s.xdata_remaining = e.xdata_remaining;
  return s;
}

// "" when the states agree, else the first field that differs.
std::string difference(const WalkState& a, const WalkState& b) {
  std::ostringstream d;
  auto check = [&](const char* name, auto x, auto y) {
    if (d.tellp() == 0 && x != y) d << name << ": " << +x << " against " << +y;
  };
  check("records", a.records, b.records);
  check("current stream", a.current_stream, b.current_stream);
  for (std::size_t i = 0; i < 3; ++i) check("stream position", a.positions[i], b.positions[i]);
  check("walk bytes", a.walk_bytes, b.walk_bytes);
  check("jump target", a.jump_target, b.jump_target);
  check("block walk", a.block_walk, b.block_walk);
  check("sequence open", a.sequence_open, b.sequence_open);
  for (std::size_t i = 0; i < a.buffer.size(); ++i) check("record buffer byte", a.buffer[i], b.buffer[i]);
  check("type", a.type, b.type);
  check("deleted", a.deleted, b.deleted);
  check("has xdata", a.has_xdata, b.has_xdata);
  check("flags", a.flags, b.flags);
  check("remaining", a.remaining, b.remaining);
  check("layer", a.layer_index, b.layer_index);
  check("options", a.options, b.options);
  check("extra flags", a.extra_flags, b.extra_flags);
  check("xdata remaining", a.xdata_remaining, b.xdata_remaining);
  return d.str();
}

constexpr std::size_t kRecordLimit = 200000;

// The decoding walk's state after each record, and once more at its end.
std::vector<WalkState> decoding_walk(Reader& reader) {
  std::vector<WalkState> states{state_of(reader, 0)};
  std::size_t n = 0;
  while (n < kRecordLimit && testing::next_decoded(reader) == 1) states.push_back(state_of(reader, ++n));
  states.push_back(state_of(reader, n));
  return states;
}

// Walks a drawing both ways, the passing walk in turns of `capacity`, and
// reports where they part.
void expect_same_walk(const std::string& path, std::size_t capacity = 512) {
  testing::OpenDrawing decoding = testing::open_drawing(path);
  testing::OpenDrawing passing = testing::open_drawing(path);
  ASSERT_EQ(decoding.identified, passing.identified);
  if (!decoding.identified) return;
  start_entity_scan(*decoding.reader);
  start_entity_scan(*passing.reader);
  const std::vector<WalkState> expected = decoding_walk(*decoding.reader);

  std::vector<std::uint8_t> type_bytes(capacity);
  std::size_t n = 0;
  for (;;) {
    const std::size_t passed = pass_entities(*passing.reader, type_bytes.data(), capacity);
    ASSERT_LE(passed, capacity);
    for (std::size_t i = 0; i < passed; ++i) {
      ASSERT_LT(n + i + 1, expected.size() - 1) << "the passing walk met more records";
      const WalkState& e = expected[n + i + 1];
      ASSERT_EQ(type_bytes[i], e.type | (e.deleted ? 0x80 : 0)) << "record " << n + i + 1;
    }
    n += passed;
    if (passed < capacity) break;  // the end of the walk
    ASSERT_EQ(difference(state_of(*passing.reader, n), expected[n]), "") << "after record " << n;
    if (n >= kRecordLimit) return;
  }
  ASSERT_EQ(difference(state_of(*passing.reader, n), expected.back()), "") << "at the end of the walk";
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
