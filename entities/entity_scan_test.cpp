// Record framing, jump records and the end tests of the entity scan, and
// the common optional fields of every entity body.
#include "entities/entity_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "reader/reader.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DecodedEntity;
using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::OpenedDrawing;
using testing::Walked;
using testing::walk_records;

// The second point is derived from the first, so x alone marks a record: a test that built line(4,
// 7) recognises it again by point1.x being 7. The version passed here has to match the drawing's,
// because the record layout depends on it.
Bytes line(std::int16_t v, double x) { return testing::line_record(v, {x, 0, 0}, {x + 1, 1, 0}); }

// The end test of the main walk holds between entity_end and extra_start
// only: in a drawing whose extra section starts right at entity_end, the
// main walk would run on into it. Real drawings have their tables and
// block definitions in between; a block section of one byte will do here.
void keep_sections_apart(DrawingBuilder& d) { d.add_block_entity(testing::end_marker()); }

// ---------------------------------------------------------------- framing

struct WalkCase {
  const char* name;
  // Adds the records and may also set adjust_directory, which changes the section offsets so that
  // they no longer agree with the records.
  std::function<void(DrawingBuilder&)> build;
  // Pairs of type and deleted flag, in the order next_entity returned them. Jump records and end
  // markers do not appear, since next_entity returns neither as a record.
  std::vector<Walked> expected;
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in a failure
// message instead of dumping the bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class EntityWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(EntityWalk, ReturnsTheRecordsInWalkOrder) {
  DrawingBuilder d(VER_AC1006);
  GetParam().build(d);
  OpenedDrawing drawing(d);
  // The result is not looked at, so a case whose start cannot be placed relies on next_entity
  // itself to return 0.
  start_entity_scan(drawing.reader());
  EXPECT_EQ(walk_records(drawing.reader(), 100), GetParam().expected);
}

const WalkCase kWalkCases[] = {
    {"EmptySection", [](DrawingBuilder&) {}, {}},
    {"EndMarkerFirst",
     [](DrawingBuilder& d) {
       // The line behind the marker lies inside the section, so a walk that tested positions only
       // would return it.
       d.add_entity(testing::end_marker());
       d.add_entity(line(3, 0));
     },
     {}},
    {"OneByteRecords",
     [](DrawingBuilder& d) {
       // The top bit of the type byte is the deleted flag and the low seven bits are the type:
       // 0x85 is type 5, deleted, and 0x7F is type 127, not deleted. None of these types has a
       // body. If more than one byte were taken for any of them, the line behind them would be
       // framed from the wrong place.
       for (std::uint8_t b : {0x85, 0x00, 0x06, 0x0A, 0x19, 0x7F}) d.add_entity(testing::one_byte_record(b));
       d.add_entity(line(3, 0));
     },
     {{5, true}, {0, false}, {6, false}, {10, false}, {25, false}, {127, false}, {1, false}}},
    {"DeletedLineIsFramedLikeAnyOther",
     [](DrawingBuilder& d) {
       // Deletion changes the flag only. The body is still there and has to be passed over for the
       // next line to be found.
       d.add_entity(EntityBytes(3, 1).deleted().xyz(0, 0, 0).xyz(1, 1, 1));
       d.add_entity(line(3, 0));
     },
     {{1, true}, {1, false}}},
    {"EndMarkerInsideTheSection",
     [](DrawingBuilder& d) {
       d.add_entity(line(3, 0));
       d.add_entity(testing::end_marker());
       d.add_entity(line(3, 0));
     },
     {{1, false}}},
    {"EndOfFileInsideTheSection",
     [](DrawingBuilder& d) {
       d.add_entity(line(3, 0));
       // Both offsets move, because the position test holds only between entity_end and
       // extra_start. With entity_end far behind the records, the end of the file has to stop the
       // walk.
       d.adjust_directory = [](SectionDirectory& dir) {
         dir.entity_end += 4096;
         dir.extra_start += 8192;
       };
     },
     {{1, false}}},
    {"EntityEndEndsTheMainWalk",
     [](DrawingBuilder& d) {
       d.add_entity(line(3, 0));
       // Taken between the two lines, so entity_end falls exactly on the start of the second one:
       // a record that starts at entity_end no longer belongs to the walk.
       const std::int32_t end = d.main_position();
       d.add_entity(line(3, 1));
       d.adjust_directory = [end](SectionDirectory& dir) { dir.entity_end = end; };
     },
     {{1, false}}},
    {"JumpIntoTheExtraSectionAndBack",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       d.add_entity(line(3, 0));
       d.add_entity(testing::jump_to_extra(d.extra_position()));
       // The offset right behind the jump, where the circle goes. The last extra record jumps
       // here, so the circle comes last in the walk although it is the third record of the main
       // section.
       const std::int32_t back = d.main_position();
       d.add_entity(testing::circle_record(3, {0, 0, 0}, 1));
       d.add_extra_entity(testing::one_byte_record(0));
       // The target is this jump's own offset, plus its 8 bytes, plus the one-byte record behind
       // it. The jump sits at extra offset 1, so it goes to 1 + 8 + 1 = 10, where the type 8
       // record starts.
       d.add_extra_entity(testing::jump_to_extra(d.extra_position() + 8 + 1));
       d.add_extra_entity(testing::one_byte_record(0x19));  // passed over by the jump
       d.add_extra_entity(EntityBytes(3, 8).xy(0, 0).f64(1).f64(0).f64(1));
       d.add_extra_entity(testing::jump_to(back));
     },
     {{1, false}, {0, false}, {8, false}, {3, false}}},
    {"ExtraSectionIsWalkedBeyondEntityEnd",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       // Every record from here on lies behind entity_end. The position test must not apply to
       // them, and only the end marker finishes the walk.
       d.add_entity(testing::jump_to_extra(0));
       d.add_extra_entity(line(3, 0));
       d.add_extra_entity(line(3, 1));
       d.add_extra_entity(line(3, 2));
       d.add_extra_entity(testing::end_marker());
     },
     {{1, false}, {1, false}, {1, false}}},
    {"ChainOfJumpsInOneCall",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       // One call goes from here to extra offset 0, back to the second main jump, on to extra
       // offset 8 and from there to the line: four jumps, each changing the stream. Offset 8 is
       // the second extra record, because a jump record takes 8 bytes.
       d.add_entity(testing::jump_to_extra(0));
       const std::int32_t second = d.main_position();
       d.add_entity(testing::jump_to_extra(8));
       const std::int32_t target = d.main_position();
       d.add_entity(line(3, 0));
       d.add_extra_entity(testing::jump_to(second));
       // The mask sets bits 26 to 30, which must not reach the target. Bit 31 stays clear, so the
       // target is in the main stream.
       d.add_extra_entity(testing::jump_record(static_cast<std::uint32_t>(target) | 0x7C000000u));  // ignored bits
     },
     {{1, false}}},
    {"JumpToTheEndMarker",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       d.add_entity(line(3, 0));
       d.add_entity(testing::jump_to_extra(0));
       // Never reached: an end marker met through a jump ends the whole walk and does not lead
       // back to the record behind the jump.
       d.add_entity(line(3, 1));
       d.add_extra_entity(testing::end_marker());
     },
     {{1, false}}},
    {"JumpRecordLongerThanItsHeader",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       // Bit 31 alone means offset 0 of the extra section, the same target as jump_to_extra(0).
       // The bytes behind the header must not disturb the jump.
       d.add_entity(testing::jump_record(0x80000000u, 20, 0x55));
       d.add_extra_entity(line(3, 0));
       d.add_extra_entity(testing::end_marker());
     },
     {{1, false}}},
    {"EntityStartBeforeTheFile",
     [](DrawingBuilder& d) {
       d.add_entity(line(3, 0));
       d.adjust_directory = [](SectionDirectory& dir) {
         // The start lies before the file, and the largest possible entity_end keeps the position
         // test from being what ends the walk.
         dir.entity_start = -4;
         dir.entity_end = 0x7FFFFFFF;
       };
     },
     {}},
    {"JumpBeforeTheFile",
     [](DrawingBuilder& d) {
       keep_sections_apart(d);
       d.add_entity(line(3, 0));
       d.add_entity(testing::jump_to_extra(0));
       d.add_entity(line(3, 1));
       // Offset 0 of the extra section now resolves to -100. A jump that cannot be placed ends the
       // walk; it is not skipped in favour of the line behind it.
       d.adjust_directory = [](SectionDirectory& dir) { dir.extra_start = -100; };
     },
     {{1, false}}},
    {"StoredLengthShorterThanTheHeader",
     [](DrawingBuilder& d) {
       // A stored length below the header's size cannot move the scan backwards or leave it
       // standing still: the header counts as read in full, and the next record starts right
       // behind it.
       d.add_entity(EntityBytes(3, 1).stored_length(3));
       d.add_entity(EntityBytes(3, 1).stored_length(0));
       d.add_entity(line(3, 0));
     },
     {{1, false}, {1, false}, {1, false}}},
};

// gtest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Framing, EntityWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntityScan, OneByteRecordHasNoBody) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(testing::one_byte_record(0x85));
  d.add_entity(line(4, 7));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(next_entity(r), 1);
  EXPECT_EQ(r.entity.type, 5);
  EXPECT_TRUE(r.entity.deleted);
  // The 0 means that the type has no body, not that the walk has failed. The call must leave the
  // stream where it is, or the line behind would be lost.
  EXPECT_EQ(decode_entity(r), 0);
  ASSERT_EQ(next_entity(r), 1);
  EXPECT_EQ(decode_entity(r), 1);
  EXPECT_EQ(r.entity.point1.x, 7.0);
}

TEST(EntityScan, EndMarkerLeavesType255) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(testing::end_marker());
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  // Calls the header reader directly, because next_entity turns the -1 into a 0. The marker's type
  // stays in the entity, and 255 is not a type with a body, so decoding it reads nothing.
  EXPECT_EQ(read_entity_header(drawing.reader()), -1);
  EXPECT_EQ(drawing.entity().type, 255);
  EXPECT_EQ(decode_entity(drawing.reader()), 0);
}

TEST(EntityScan, JumpTargetsAndStreams) {
  DrawingBuilder d(VER_AC1006);
  d.add_entity(testing::jump_to_extra(0x10));
  // Sixteen one-byte records fill offsets 0 to 15, which puts the line at 0x10. A target other
  // than zero shows that the offset is really used.
  for (int i = 0; i < 0x10; ++i) d.add_extra_entity(testing::one_byte_record(0));
  d.add_extra_entity(line(3, 0));
  d.add_extra_entity(testing::end_marker());
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(next_entity(r), 1);
  EXPECT_EQ(r.slot().current_stream, &r.slot().extra_stream);
  // The kept target is the offset within the extra section, not the position in the file.
  EXPECT_EQ(r.slot().jump_target, 0x10) << "kept with bit 31 cleared";
  EXPECT_EQ(r.entity.type, 1);
}

TEST(EntityScan, JumpsDuringABlockWalkUseTheBlockStream) {
  DrawingBuilder d(VER_AC1006);
  d.add_entity(line(3, 0));
  const std::int32_t block_start = d.main_position();  // no table records: the block section follows
  d.add_block_entity(testing::block_begin_record(3, {0, 0}));
  // The file offset of the record behind the jump: the bytes of the block begin record and the
  // jump's own 8, counted from block_start. The jump goes one byte further, past the one-byte
  // record.
  const std::int32_t after_jump = block_start + static_cast<std::int32_t>(d.block_position()) + 8;
  d.add_block_entity(testing::jump_to(after_jump + 1));
  d.add_block_entity(testing::one_byte_record(0x19));  // passed over by the jump
  d.add_block_entity(line(3, 5));
  d.add_block_entity(testing::block_end_record(3));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  // The jump target was computed on the assumption that the block section directly follows the
  // entities. If that did not hold, the checks below would mean nothing.
  ASSERT_EQ(r.slot().directory.block_start, block_start);
  start_entity_scan(r);
  // Has to come after start_entity_scan, which clears the flag. With it set, a jump with bit 31
  // clear goes to the block stream instead of the main stream.
  r.slot().block_walk = true;
  r.stream().seek(block_start);
  EXPECT_EQ(walk_records(r, 3), (std::vector<Walked>{{12, false}, {1, false}, {13, false}}));
  EXPECT_EQ(r.slot().current_stream, &r.slot().block_stream);
  EXPECT_EQ(r.slot().jump_target, after_jump + 1);
}

TEST(EntityScan, EntityEndIsTestedOnlyOutsideBlockWalks) {
  DrawingBuilder d(VER_AC1006);
  d.add_entity(line(3, 0));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(next_entity(r), 1);
  // Framing stops ahead of the body; reading the body is what brings the stream to entity_end.
  decode_entity(r);
  EXPECT_EQ(r.stream().position(), r.slot().directory.entity_end);
  EXPECT_EQ(next_entity(r), 0);
  // The same position in a block walk is read (here it meets the end of
  // the file, which reads as the end marker).
  r.slot().block_walk = true;
  EXPECT_EQ(next_entity(r), 0);
  // Both calls return 0, so the result cannot tell them apart. Type 255 shows that this one read a
  // header, where the position test would have left type 1.
  EXPECT_EQ(r.entity.type, 255);
}

// ---------------------------------------------------------- cycles end

TEST(EntityScan, SelfJumpEndsTheWalk) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(line(4, 0));
  // main_position is evaluated before the record is added, so the jump's target is its own first
  // byte. Without a limit inside next_entity the call would never return.
  d.add_entity(testing::jump_to(d.main_position()));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  EXPECT_EQ(walk_records(drawing.reader()), (std::vector<Walked>{{1, false}}));
}

TEST(EntityScan, JumpCycleBetweenSectionsEndsTheWalk) {
  DrawingBuilder d(VER_AC1009);
  // From here the walk alternates between extra offsets 0 and 8 and never meets a record to
  // return, so the cycle has to end within a single call.
  d.add_entity(testing::jump_to_extra(0));
  d.add_extra_entity(testing::jump_to_extra(8));
  d.add_extra_entity(testing::jump_to_extra(0));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  EXPECT_EQ(next_entity(drawing.reader()), 0);
}

// A chain of jumps, each to the record behind it, then a line.
std::vector<Walked> walk_after_jumps(int jumps) {
  DrawingBuilder d(VER_AC1009);
  // The record behind a jump starts 8 bytes after it, so no jump passes over anything.
  for (int i = 0; i < jumps; ++i) d.add_entity(testing::jump_to(d.main_position() + 8));
  d.add_entity(line(4, 0));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  return walk_records(drawing.reader());
}

TEST(EntityScan, OneCallFollowsAtMost64Jumps) {
  // Each byte is framed only once here, so the count of framed bytes cannot exceed the file. The
  // limit on jumps alone separates the two results: the 64th jump is still followed, the 65th is
  // not.
  EXPECT_EQ(walk_after_jumps(64), (std::vector<Walked>{{1, false}}));
  EXPECT_EQ(walk_after_jumps(65), std::vector<Walked>{});
}

TEST(EntityScan, JumpBackToRecordsAlreadyReadEndsTheWalk) {
  // Each call returns the line again after one jump; the count of framed
  // bytes ends the walk once it exceeds the file.
  DrawingBuilder d(VER_AC1009);
  d.add_entity(testing::jump_to_extra(0));
  d.add_extra_entity(line(4, 0));
  d.add_extra_entity(testing::jump_to_extra(0));
  const Bytes file = d.build();
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  const std::vector<Walked> met = walk_records(drawing.reader(), file.size());
  // Coming back to a record is not refused in itself; only the total ends the walk.
  EXPECT_GT(met.size(), 1u);
  // Each lap frames a line of at least 40 bytes (an 8-byte header and four doubles) and an 8-byte
  // jump. Dividing by 40 is therefore generous, and the 2 covers rounding and the lap that crosses
  // the limit: a file of 2000 bytes allows fewer than 52 records.
  EXPECT_LT(met.size(), file.size() / 40 + 2);
  EXPECT_EQ(next_entity(drawing.reader()), 0);
}

TEST(EntityScan, StartingAgainResetsTheCount) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(line(4, 0));
  OpenedDrawing drawing(d);
  // If the count were carried over, the passes would add up until they exceeded the file, and a
  // later pass would come back empty.
  for (int pass = 0; pass < 200; ++pass) {
    start_entity_scan(drawing.reader());
    ASSERT_EQ(walk_records(drawing.reader()).size(), 1u) << "pass " << pass;
  }
}

// ------------------------------------------------------------ long bodies

TEST(EntityScan, BodyLongerThanTheBufferKeepsItsStartAndTheWalkGoesOn) {
  const std::string long_text(2000, 'x');
  DrawingBuilder d(VER_AC1009);
  // The body is 16 + 8 + 2 + 2000 = 2026 bytes, and the buffer holds 1288. The other 738 must
  // still be passed over in the stream, or the next header would be read from the middle of the
  // text.
  d.add_entity(EntityBytes(4, 7).xy(1, 2).f64(3).string(long_text));
  d.add_entity(line(4, 9));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_EQ(r.entity.point1.y, 2.0);
  // The text runs up to the end of the buffer: 1288 bytes less the point,
  // the height and the length word.
  EXPECT_EQ(std::string(r.entity.text), std::string(RecordBuffer::kSize - 26, 'x'));
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_EQ(r.entity.type, 1);
  EXPECT_EQ(r.entity.point1.x, 9.0);
}

TEST(EntityScan, TakeStringStopsAtTheDestinationAndTheBuffer) {
  // No drawing is opened: the test fills the record buffer by hand and needs nothing else of the
  // reader.
  auto reader = std::make_unique<Reader>();
  Reader& r = *reader;
  RecordBuffer& b = r.record_buffer;
  // The length word is stored low byte first, so these two bytes say 5. The Z behind the string
  // must not be taken.
  b.bytes[0] = 5;
  b.bytes[1] = 0;
  std::memcpy(b.bytes + 2, "abcdeZ", 6);
  char small[4] = {'?', '?', '?', '?'};
  {
    RecordCursor in(b);
    // The result is the stored length, not the number of characters copied: three fit into the
    // array beside the terminator.
    EXPECT_EQ(in.take_string(small), 5);
  }
  EXPECT_STREQ(small, "abc");
  // Two bytes of length and five of text. The cursor passes the whole string even when the
  // destination cuts it short, so the field behind it is still read from the right place.
  EXPECT_EQ(b.cursor, 7u);
  // The layouts' view of the same string: all five bytes, the cursor past them.
  b.cursor = 0;
  {
    RecordCursor in(b);
    EXPECT_EQ(in.take_text(), "abcde");
  }
  EXPECT_EQ(b.cursor, 7u);

  // A length word at the buffer's very end copies nothing.
  b.cursor = RecordBuffer::kSize - 2;
  // A length of 65535 with no byte left behind it. The stored length is returned all the same, so
  // a caller must not take the result as the size of the text.
  b.bytes[RecordBuffer::kSize - 2] = 0xFF;
  b.bytes[RecordBuffer::kSize - 1] = 0xFF;
  char text[kEntityStringCapacity];
  {
    RecordCursor in(b);
    EXPECT_EQ(in.take_string(text), 0xFFFF);
  }
  EXPECT_STREQ(text, "");
  b.cursor = RecordBuffer::kSize - 2;
  RecordCursor in(b);
  EXPECT_EQ(in.take_text(), "");
}

// ------------------------------------------------------- common fields

class CommonFields : public ::testing::TestWithParam<testing::DecodeCase> {};

TEST_P(CommonFields, Decode) {
  const testing::DecodeCase& c = GetParam();
  // The block_walk member is false unless a case ends with true; it matters for the handle, which
  // AC1006 does not read inside a block.
  DecodedEntity e(c.version, c.record(), c.block_walk);
  EXPECT_EQ(e.decode_result, 1);
  c.check(*e);
}

const testing::DecodeCase kCommonCases[] = {
    {"NoOptionalFields", 4, [] { return EntityBytes(4, 3).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       // The values of absent fields. A linetype of 256 cannot come from a one-byte field, and
       // colour 0 cannot come from a stored byte, because a stored 0 becomes -1.
       EXPECT_EQ(e.color, 0);
       EXPECT_EQ(e.linetype_index, 256);
       EXPECT_EQ(e.elevation, 0.0);
       EXPECT_EQ(e.thickness, 0.0);
       // Most cases check the radius for the same reason: it is the last value of the body, so an
       // optional field that took too many or too few bytes would shift it.
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"ColorByte", 2, [] { return EntityBytes(2, 3).color(7).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.color, 7);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"ColorByteZeroIsMinusOne", 2, [] { return EntityBytes(2, 3).color(0).xy(1, 2).f64(3); },
     [](const EntityRecord& e) { EXPECT_EQ(e.color, -1); }},
    {"ColorByte255", 0, [] { return EntityBytes(0, 3).color(255).xy(1, 2).f64(3); },
     [](const EntityRecord& e) { EXPECT_EQ(e.color, 255); }},
    {"LinetypeByteInAC1006", 3, [] { return EntityBytes(3, 3).linetype(0xFF).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.linetype_index, 255);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"LinetypeWordInAC1009", 4, [] { return EntityBytes(4, 3).linetype(0x1234).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.linetype_index, 0x1234);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"ElevationOfAnAC1004Line", 2,
     [] { return EntityBytes(2, 1).elevation(5).xy(1, 2).xy(3, 4); },
     [](const EntityRecord& e) {
       // This line stores only x and y for its points, and both take their z from the elevation.
       EXPECT_EQ(e.elevation, 5.0);
       EXPECT_EQ(e.point1.z, 5.0);
       EXPECT_EQ(e.point2.z, 5.0);
       EXPECT_EQ(e.point2.y, 4.0);
     }},
    {"AC1006LineHasNoElevationField", 3,
     [] { return EntityBytes(3, 1).flags(0x04).xy(1, 2).xy(3, 4); },
     [](const EntityRecord& e) {
       // Flag 0x04 adds no field here; the points are simply stored without z. Were an elevation
       // read, it would be 1 and point1.x would be 2.
       EXPECT_EQ(e.elevation, 0.0);
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.point1.z, 0.0);
       EXPECT_EQ(e.point2.x, 3.0);
       EXPECT_EQ(e.point2.z, 0.0);
     }},
    {"AC1009PointHasNoElevationField", 4, [] { return EntityBytes(4, 2).flags(0x04).xy(1, 2); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.point1.y, 2.0);
     }},
    {"AC1006CircleKeepsItsElevation", 3,
     [] { return EntityBytes(3, 3).elevation(2.5).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.elevation, 2.5);
       EXPECT_EQ(e.point1.z, 2.5);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"Thickness", 3, [] { return EntityBytes(3, 3).color(1).elevation(2).thickness(4).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.thickness, 4.0);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"HandleOfThreeBytesIsRightAligned", 4,
     [] { return EntityBytes(4, 3).handle({0x12, 0x34, 0x56}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       // Short handles are padded with zeros in front, so three bytes land in positions 5 to 7 and
       // the eight bytes still read as the same number, high byte first.
       const std::uint8_t expected[8] = {0, 0, 0, 0, 0, 0x12, 0x34, 0x56};
       EXPECT_EQ(e.handle_length, 3);
       EXPECT_EQ(0, std::memcmp(e.handle, expected, 8));
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"HandleOfEightBytes", 3,
     [] { return EntityBytes(3, 3).handle({1, 2, 3, 4, 5, 6, 7, 8}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       const std::uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
       EXPECT_EQ(0, std::memcmp(e.handle, expected, 8));
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"HandleOfLengthZero", 4, [] { return EntityBytes(4, 3).handle({}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       const std::uint8_t zero[8] = {};
       EXPECT_EQ(0, std::memcmp(e.handle, zero, 8));
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"HandleLengthNineTakesNoBytes", 4, [] { return EntityBytes(4, 3).handle(9, {}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       const std::uint8_t zero[8] = {};
       // The length is kept as stored, but a value above 8 would not fit the array, so no handle
       // bytes are taken and the point follows directly behind the length.
       EXPECT_EQ(e.handle_length, 9);
       EXPECT_EQ(0, std::memcmp(e.handle, zero, 8));
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"NegativeHandleLengthTakesNoBytes", 4, [] { return EntityBytes(4, 3).handle(-1, {}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.handle_length, -1);
       EXPECT_EQ(e.point1.x, 1.0);
     }},
    {"AC1006HandleInsideABlockIsNotRead", 3, [] { return EntityBytes(3, 3).flags(0x20).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       // The flag is set but the record holds no handle. Reading one would take the first byte of
       // the point as its length and shift the rest.
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.radius, 3.0);
     },
     true},
    {"AC1009HandleInsideABlockIsRead", 4, [] { return EntityBytes(4, 3).handle({0x42}).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.handle[7], 0x42);
       EXPECT_EQ(e.radius, 3.0);
     },
     true},
    {"AC1004HasNoHandle", 2, [] { return EntityBytes(2, 3).flags(0x20).xy(1, 2).f64(3); },
     [](const EntityRecord& e) { EXPECT_EQ(e.radius, 3.0); }},
    {"AC1009ExtraWord", 4, [] { return EntityBytes(4, 3).extra_word(0x0003).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.extra_word, 3);
       // The flag is bit 0 of the word: 3 sets it, while 2 in the next case leaves it clear.
       EXPECT_TRUE(e.extra_word_flag);
       EXPECT_EQ(e.radius, 3.0);
     }},
    {"AC1009ExtraWordWithBitZeroClear", 4, [] { return EntityBytes(4, 3).extra_word(0x0002).xy(1, 2).f64(3); },
     [](const EntityRecord& e) { EXPECT_FALSE(e.extra_word_flag); }},
    {"AC1006HasNoExtraWord", 3, [] { return EntityBytes(3, 3).extra_flags(0x04).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.radius, 3.0);
       // The extra flags byte itself is still read and kept in this version; only the word it
       // would announce is not.
       EXPECT_EQ(e.extra_flags, 0x04);
     }},
    {"AllFieldsInOrder", 4,
     [] {
       return EntityBytes(4, 3).color(2).linetype(3).elevation(4).thickness(5).handle({6}).extra_word(1).xy(7, 8).f64(9);
     },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.color, 2);
       EXPECT_EQ(e.linetype_index, 3);
       EXPECT_EQ(e.elevation, 4.0);
       EXPECT_EQ(e.thickness, 5.0);
       EXPECT_EQ(e.handle[7], 6);
       EXPECT_TRUE(e.extra_word_flag);
       EXPECT_EQ(e.point1.x, 7.0);
       EXPECT_EQ(e.radius, 9.0);
     }},
    {"HeaderFields", 4, [] { return EntityBytes(4, 3).layer(0x0102).options(0x0400).xy(1, 2).f64(3); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.layer_index, 0x0102);
       EXPECT_EQ(e.options, 0x0400);
       EXPECT_FALSE(e.deleted);
     }},
};

INSTANTIATE_TEST_SUITE_P(Entities, CommonFields, ::testing::ValuesIn(kCommonCases),
                         [](const auto& info) { return testing::case_name(info.param); });

TEST(CommonFields, HandleIsKeptWhenTheNextRecordHasNone) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(EntityBytes(4, 3).handle({0x77}).xy(1, 2).f64(3));
  d.add_entity(EntityBytes(4, 3).xy(1, 2).f64(3));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  ASSERT_EQ(walk_records(drawing.reader()).size(), 2u);
  // The handle is not cleared between records, so after a record without one it still holds the
  // handle of an earlier record.
  EXPECT_EQ(drawing.entity().handle[7], 0x77);
}

// Types a version has no decoder for: the body is read and its common
// fields decoded, and nothing else.
struct UndecodedCase {
  std::int16_t version;
  std::uint8_t type;
};
// Printed by its fields: gtest's fallback prints the object's bytes,
// padding included, which memcheck rightly calls uninitialised.
std::ostream& operator<<(std::ostream& os, const UndecodedCase& c) {
  // The cast makes the type print as a number; a uint8_t would go to the stream as a character.
  return os << "{version " << c.version << ", type " << int{c.type} << "}";
}
class UndecodedTypes : public ::testing::TestWithParam<UndecodedCase> {};

TEST_P(UndecodedTypes, ReadTheBodyOnly) {
  const UndecodedCase c = GetParam();
  DrawingBuilder d(c.version);
  d.add_entity(EntityBytes(c.version, c.type).color(9).xyz(1, 2, 3).xyz(4, 5, 6).f64(7).f64(8).u16(9));
  d.add_entity(line(c.version, 11));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(next_entity(r), 1);
  // The marks are set after framing and before decoding, so a change can only come from
  // decode_entity. They cover fields that a decoder for another version or type would write.
  r.entity.point1.x = -99.0;
  r.entity.t24_point.x = -99.0;
  r.entity.t23_word = 4242;
  // The result says that the type has a body and that it was read, not that the type's own fields
  // were filled in.
  EXPECT_EQ(decode_entity(r), 1);
  EXPECT_EQ(r.entity.color, 9);
  EXPECT_EQ(r.entity.point1.x, -99.0);
  EXPECT_EQ(r.entity.t24_point.x, -99.0);
  EXPECT_EQ(r.entity.t23_word, 4242);
  ASSERT_EQ(testing::next_decoded(r), 1);
  // The undecoded body was passed over completely, so the record behind it is framed and decoded
  // as usual.
  EXPECT_EQ(r.entity.point1.x, 11.0);
}

INSTANTIATE_TEST_SUITE_P(Versions, UndecodedTypes,
                         ::testing::Values(UndecodedCase{0, 21}, UndecodedCase{0, 22}, UndecodedCase{0, 23},
                                           UndecodedCase{0, 24}, UndecodedCase{2, 24}, UndecodedCase{3, 24}));

}  // namespace
}  // namespace karvel::detail
