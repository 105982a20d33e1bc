// Passing over entities must walk exactly as framing, reading the extended
// data and decoding each body does, and leave the reader as that walk
// leaves it wherever anything after it can observe the reader: the same
// records, and after every call the same streams, walk state, record
// buffer and record header (testing/walk_comparison). Every report that
// follows the entity summary must then print what it prints after the
// decoding walk.
#include "entities/entity_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "testing/entity_bytes.h"
#include "testing/walk_comparison.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;

void expect_same_walk(const std::string& path, std::size_t capacity = 512) {
  EXPECT_EQ(testing::passing_walk_difference(path, capacity), "");
}

// The letters of every report, as an option string names them.
constexpr const char* kLetters = "behlprstuvy";

// Records of every kind the walk treats apart, in one drawing that spans
// several windows of the main stream.
DrawingBuilder mixed_drawing(std::int16_t v) {
  using testing::xdata_chunk;
  using testing::xdata_code_only;
  using testing::xdata_real;
  using testing::xdata_string;
  using testing::xdata_word;
  DrawingBuilder d(v);
  // A table between the entity section and the extra section, so that the
  // main walk has an end short of the extra section.
  d.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  const Bytes line = testing::line_record(v, {1, 2, 3}, {4, 5, 6});
  const Bytes long_text = testing::text_record(v, {0, 0}, 1.0, std::string(2000, 'L'));  // body past the buffer
  const Bytes short_text = testing::text_record(v, {0, 0}, 1.0, "T");
  const Bytes with_xdata = EntityBytes(v, 1).xdata(xdata_string("karvel")).xyz(1, 2, 3).xyz(4, 5, 6);
  const Bytes extra_flags_only = EntityBytes(v, 3).extra_flags(0x04).extra_word(1).xyz(1, 1, 0).f64(2.0);
  const Bytes insert = EntityBytes(v, 14).flags(0x80).u16(0).xy(10.0, 10.0);
  const Bytes attribute = EntityBytes(v, 15).xy(1, 1).f64(0.2).string("VALUE").string("TAG").string("").u8(0);
  const Bytes sequence_end = EntityBytes(v, 17).u32(0);
  const Bytes polyline = EntityBytes(v, 19).options(1).u8(1);
  const Bytes vertex = EntityBytes(v, 20).xy(3.0, 4.0);
  // Extended data whose items do not fill their byte count, in each way
  // the reads end early, with long bodies behind so that where the body
  // starts reaches the record buffer: an item past the count, a count
  // past the record, a string whose length byte is the record's last,
  // an empty count, codes of no value, and more items than a layout
  // keeps. Two layouts share a byte count.
  const std::string body(300, 'B');
  const Bytes past_count = EntityBytes(v, 7).xdata(xdata_string("0123456789")).xdata_count(5).xy(0, 0).f64(1).string(body);
  const Bytes past_record = EntityBytes(v, 7).xdata(xdata_word(70, 1)).xdata_count(900).xy(0, 0).f64(1).string(body);
  const Bytes length_at_end = EntityBytes(v, 1).xdata(xdata_code_only(0)).xdata_count(1);
  const Bytes empty_count = EntityBytes(v, 7).xdata_count(0).xy(0, 0).f64(1).string(body);
  const Bytes no_values = EntityBytes(v, 7).xdata(xdata_code_only(-3)).xdata(xdata_code_only(99)).xy(0, 0).f64(1).string(body);
  EntityBytes many_items(v, 7);
  for (int i = 0; i < 40; ++i) many_items.xdata(xdata_word(70, static_cast<std::uint16_t>(i)));
  const Bytes many = many_items.xy(0, 0).f64(1).string(body);
  const Bytes same_count_a = EntityBytes(v, 7).xdata(xdata_real(40, 1.0)).xdata(xdata_word(70, 2)).xy(0, 0).f64(1).string(body);
  const Bytes same_count_b = EntityBytes(v, 7).xdata(xdata_chunk(Bytes(9, 1))).xdata(xdata_code_only(2)).xy(0, 0).f64(1).string(body);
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
    const Bytes* kinds[] = {&past_count, &past_record, &length_at_end, &empty_count, &no_values, &many, &same_count_a, &same_count_b};
    for (int i = 0; i < 3; ++i) d.add_entity(*kinds[(run + i) % 8]);
    if (run % 4 == 1) d.add_entity(line);  // a short body after them, or none
    if (run % 11 == 4) {  // a jump forward, longer than its header, over bytes that are not records
      d.add_entity(testing::jump_record(static_cast<std::uint32_t>(d.main_position() + 12 + 5), 12));
      d.add_entity(Bytes(5, 0xEE));
    }
    if (run % 29 == 14) {
      // Extended data laid out as an earlier record's, in a record whose
      // stored length leaves less room than the byte count: the reads
      // stop at the second item. The walk goes on inside the items, at
      // bytes that read as one-byte records.
      d.add_entity(EntityBytes(v, 1).xdata(xdata_word(70, 1)).xdata(xdata_word(70, 2)).xdata(xdata_word(70, 3)).string(body));
      d.add_entity(testing::one_byte_record(0));  // so that the layout is met first
      d.add_entity(EntityBytes(v, 1)
                       .xdata(xdata_word(70, 0x1234))
                       .xdata(xdata_word(70, 0x0034))
                       .xdata(xdata_word(70, 0x0000))
                       .stored_length(16));
    }
    if (run % 9 == 2) {  // a jump longer than its header into the extra section, to a jump there, and back
      const std::int32_t back = d.main_position() + 12;
      d.add_entity(testing::jump_record(0x80000000u | d.extra_position(), 12));
      d.add_extra_entity(with_xdata);
      if (run % 2 == 0) d.add_extra_entity(testing::jump_to_extra(d.extra_position() + 8));
      d.add_extra_entity(line);
      d.add_extra_entity(testing::jump_to(back));
    }
    if (run % 23 == 11) {  // a deleted jump
      Bytes jump = testing::jump_to(d.main_position() + 8);
      jump[0] |= 0x80;
      d.add_entity(jump);
    }
  }
  // A detour last of all, whose jump back lands on the section's end: the
  // record there is read all the same, as a jump's target, and the walk
  // ends behind it.
  const std::int32_t end = d.main_position() + 8;
  d.add_entity(testing::jump_to_extra(d.extra_position()));
  d.add_extra_entity(short_text);
  d.add_extra_entity(testing::jump_to(end));
  d.add_extra_entity(Bytes(64, 0));  // so that the jump lies in a window with a record's room behind it
  d.add_entity(line);
  d.add_entity(line);
  // Bytes no walk frames, so that the file is larger than the walk by
  // more than a window: near the file's size the records go to
  // next_entity.
  d.add_entity(Bytes(20000, 0));
  d.adjust_directory = [end](SectionDirectory& dir) { dir.entity_end = end; };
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

// Extended data laid out as an earlier record's, in a record that ends
// inside it: the reads take only what fits the record, not what the
// layout took. The record is the last with a body, so the walk ends on
// its header; the walk goes on inside its items, which read as one-byte
// records.
TEST_P(PassingWalk, TakesNoLayoutPastTheRecordsEnd) {
  const std::int16_t v = GetParam();
  DrawingBuilder d(v);
  d.add_entity(EntityBytes(v, 1)
                   .xdata(testing::xdata_word(70, 1))
                   .xdata(testing::xdata_word(70, 2))
                   .xdata(testing::xdata_word(70, 3))
                   .string(std::string(300, 'B')));
  d.add_entity(testing::one_byte_record(0));  // so that the layout is met first
  d.add_entity(EntityBytes(v, 1)
                   .xdata(testing::xdata_word(70, 0x1234))
                   .xdata(testing::xdata_word(70, 0x0034))
                   .xdata(testing::xdata_word(70, 0x0000))
                   .stored_length(16));
  d.add_entity(testing::end_marker());
  d.add_entity(Bytes(64, 0));
  testing::TempDir dir;
  expect_same_walk(dir.write("ENDS.DWG", d));
}

// Extended data whose code bytes lie where an earlier record's do, but
// whose string is of another length: the reads take its items by their
// own sizes, and the last ends past the byte count.
TEST_P(PassingWalk, TakesNoLayoutOfAnotherStringLength) {
  const std::int16_t v = GetParam();
  DrawingBuilder d(v);
  // A string of 5 at 0, a word at 7: 10 bytes.
  d.add_entity(EntityBytes(v, 1).xdata(testing::xdata_string("abcde")).xdata(testing::xdata_word(70, 1)).string("BODY"));
  d.add_entity(testing::one_byte_record(0));  // so that the layout is met first
  // A string of 1 at 0, a word at 3, a real at 6 whose first byte is the
  // word's code: the real runs past the 10 bytes, so the items end at 6.
  double real;
  const std::uint8_t real_bytes[8] = {70, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(&real, real_bytes, 8);
  d.add_entity(EntityBytes(v, 1)
                   .xdata(testing::xdata_string("X"))
                   .xdata(testing::xdata_word(70, 2))
                   .xdata(testing::xdata_real(40, real))
                   .xdata_count(10)
                   .string("BODY"));
  d.add_entity(testing::end_marker());
  d.add_entity(Bytes(64, 0));
  testing::TempDir dir;
  expect_same_walk(dir.write("LENGTHS.DWG", d));
}

// A jump cycle ends the walk once it has framed more bytes than the file
// holds, whichever way the records are passed.
TEST_P(PassingWalk, MatchesThroughAJumpCycle) {
  const std::int16_t v = GetParam();
  DrawingBuilder d(v);
  for (int i = 0; i < 300; ++i) d.add_entity(testing::line_record(v, {1, 2, 3}, {4, 5, 6}));
  d.add_entity(testing::jump_to_extra(0));
  d.add_extra_entity(testing::circle_record(v, {1, 1, 0}, 2));
  d.add_extra_entity(testing::line_record(v, {1, 2, 3}, {4, 5, 6}));
  d.add_extra_entity(testing::jump_to_extra(0));
  d.add_extra_entity(Bytes(64, 0));
  testing::TempDir dir;
  const std::string path = dir.write("CYCLE.DWG", d);
  for (const std::size_t capacity : {1, 7, 512}) {
    SCOPED_TRACE(capacity);
    expect_same_walk(path, capacity);
  }
}

// Runs of one-byte records of every length, the known and the unknown
// types, deleted or not, between records with bodies and with extended
// data, and one run longer than a window holds records: turns of every
// size end inside runs and on either side of them, and each leaves the
// record header the last record sets over what the last body left.
TEST_P(PassingWalk, MatchesOverRunsOfOneByteRecords) {
  const std::int16_t v = GetParam();
  DrawingBuilder d(v);
  constexpr std::uint8_t kTypeBytes[] = {0, 5, 6, 10, 25, 77, 126, 127, 0x80, 0x85, 0x99, 0xFE};
  const Bytes line = testing::line_record(v, {1, 2, 3}, {4, 5, 6});
  const Bytes with_xdata = EntityBytes(v, 7)
                               .flags(0x80)
                               .xdata(testing::xdata_string("karvel"))
                               .xdata(testing::xdata_word(70, 3))
                               .xy(1, 2)
                               .f64(3)
                               .string(std::string(200, 'B'));
  for (int run = 0; run < 60; ++run) {
    for (int i = 0; i < run % 13; ++i) d.add_entity(testing::one_byte_record(kTypeBytes[(run + i) % 12]));
    d.add_entity(run % 3 == 0 ? with_xdata : line);
    if (run % 5 == 2) d.add_entity(EntityBytes(v, 17).u32(0));
  }
  for (int i = 0; i < 20000; ++i) d.add_entity(testing::one_byte_record(kTypeBytes[i % 12]));
  d.add_entity(line);
  d.add_entity(Bytes(64, 0));
  testing::TempDir dir;
  const std::string path = dir.write("ONEBYTE.DWG", d);
  for (const std::size_t capacity : {1, 2, 7, 8, 9, 100, 512, 4096}) {
    SCOPED_TRACE(capacity);
    expect_same_walk(path, capacity);
  }
}

// Records with extended data one after another, of many layouts (items
// of other counts, strings and chunks of other lengths, items cut by the
// count or by the record), some repeating an earlier one's, so that the
// items of a window's records are found each by its own layout.
TEST_P(PassingWalk, MatchesOverRecordsOfManyLayoutsInARow) {
  const std::int16_t v = GetParam();
  DrawingBuilder d(v);
  const std::string body(150, 'B');
  for (int i = 0; i < 400; ++i) {
    EntityBytes e(v, 7);
    e.xdata(testing::xdata_string(std::string(static_cast<std::size_t>(i % 7), 'S')));
    for (int k = 0; k < i % 5; ++k) e.xdata(testing::xdata_point(static_cast<std::int8_t>(10 + k % 4), {1.0 * k, 2, 3}));
    e.xdata(testing::xdata_chunk(Bytes(static_cast<std::size_t>(i % 11), 0x12)));
    if (i % 4 == 1) e.xdata(testing::xdata_control(true));
    if (i % 9 == 4) e.xdata(testing::xdata_code_only(static_cast<std::int8_t>(20 + i % 6)));
    if (i % 17 == 3) e.xdata_count(static_cast<std::uint16_t>(5 + i % 13));  // the items pass the count
    e.xy(0, 0).f64(1).string(body);
    d.add_entity(e);
    if (i % 23 == 11) d.add_entity(testing::line_record(v, {1, 2, 3}, {4, 5, 6}));
  }
  d.add_entity(Bytes(64, 0));
  testing::TempDir dir;
  const std::string path = dir.write("LAYOUTS.DWG", d);
  for (const std::size_t capacity : {1, 3, 512}) {
    SCOPED_TRACE(capacity);
    expect_same_walk(path, capacity);
  }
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
    const std::string path = dir.write("DAMAGED" + std::to_string(copy) + ".DWG", damaged);
    expect_same_walk(path);
    for (const char letter : std::string(kLetters)) {
      SCOPED_TRACE(letter);
      EXPECT_EQ(testing::report_outputs_difference(path, std::string(1, letter)), "");
    }
  }
}

// Every pair of letters after the entity summary: each report prints the
// same and leaves the reader alike, so any option string does.
TEST_P(PassingWalk, ReportsAfterItPrintAsAfterTheDecodingWalk) {
  testing::TempDir dir;
  const std::string path = dir.write("MIXED.DWG", mixed_drawing(GetParam()));
  for (const char first : std::string(kLetters)) {
    for (const char second : std::string(kLetters)) {
      const std::string letters{first, second};
      SCOPED_TRACE(letters);
      EXPECT_EQ(testing::report_outputs_difference(path, letters), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryVersion, PassingWalk, ::testing::Values(0, 1, 2, 3, 4));

// A layer table whose records are shorter than their names lists what
// the record buffer held: after the entity summary, the bytes of the last
// body. So the passing walk must leave them as the decoding walk does.
TEST(PassingWalk, LeavesTheRecordBufferThatAShortTableRecordShows) {
  const std::int16_t v = VER_AC1009;
  DrawingBuilder d(v);
  d.set_record_size(testing::kLayerTable, 1);  // the flags byte alone
  d.add_record(testing::kLayerTable, testing::layer_record(v, "0", 7, 0));
  for (int i = 0; i < 50; ++i) d.add_entity(testing::line_record(v, {1, 2, 3}, {4, 5, 6}));
  Bytes body(48, 0);
  const std::string text = "XWALKED";
  std::copy(text.begin(), text.end(), body.begin());
  d.add_entity(EntityBytes(v, 1).xdata(testing::xdata_string("APP")).raw(body));
  testing::TempDir dir;
  const std::string path = dir.write("SHORT.DWG", d);
  const std::string listed_alone = testing::run_karvel_captured({"-l", path}).out;
  const std::string listed_after_the_walk = testing::run_karvel_captured({"-el", path}).out;
  EXPECT_EQ(listed_alone.find("WALKED"), std::string::npos);
  EXPECT_NE(listed_after_the_walk.find("WALKED"), std::string::npos);
  EXPECT_EQ(testing::report_outputs_difference(path, "l"), "");
}

TEST(PassingWalk, MatchesOnTheSamples) {
  testing::TempDir dir;
  for (const testing::Sample& s : testing::samples()) {
    SCOPED_TRACE(s.file_name);
    const std::string path = dir.write(s.file_name, s.drawing);
    expect_same_walk(path);
    EXPECT_EQ(testing::report_outputs_difference(path, kLetters), "");
  }
}

TEST(PassingWalkCorpus, MatchesOnEveryRealDrawing) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& file : testing::corpus_files()) {
    SCOPED_TRACE(file);
    const std::string path = testing::corpus_dir() + "/" + file;
    expect_same_walk(path);
    EXPECT_EQ(testing::report_outputs_difference(path, kLetters), "");
  }
}

}  // namespace
}  // namespace karvel::detail
