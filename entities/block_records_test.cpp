// Block begin, block reference, types 15 and 16, polylines, vertices and
// sequence ends, and the open-sequence state that links them.
#include <gtest/gtest.h>

#include "reader/reader.h"
#include "entities/entity_decoders.h"
#include "entities/entity_scan.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DecodeCase;
using testing::DecodedEntity;
using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::OpenedDrawing;

// Each parameter describes one record: a name, a version index, a function that builds the bytes
// and a function that checks the decoded entity.
class BlockRecords : public ::testing::TestWithParam<DecodeCase> {};

// Opens a drawing of the case's version around its single record and decodes it. The result is
// tested with EXPECT, so the field checks still run and report when the decode result is wrong.
TEST_P(BlockRecords, Decode) {
  const DecodeCase& c = GetParam();
  DecodedEntity e(c.version, c.record(), c.block_walk);
  EXPECT_EQ(e.decode_result, 1);
  c.check(*e);
}

// The version index appears twice in a case, for the drawing and for EntityBytes, and the two must
// agree. Index 2 goes with AC1004, 3 with AC1006 and 4 with AC1009. The builder calls after
// options, flags and elevation follow the order in which the decoder takes the fields.
const DecodeCase kCases[] = {
    // Block begin.
    {"AC1009BlockBeginWithPath", 4, [] { return EntityBytes(4, 12).options(0x0002).xy(1, 2).string("PARTS.DWG"); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.base_point.x, 1.0);
       EXPECT_EQ(e.base_point.y, 2.0);
       EXPECT_STREQ(e.xref_path, "PARTS.DWG");
       // Bit 4 is clear, so the second string must come out empty.
       EXPECT_STREQ(e.block_extra_string, "");
     }},
    {"AC1009BlockBeginWithPathAndName", 4,
     [] { return EntityBytes(4, 12).options(0x0006).xy(1, 2).string("PARTS.DWG").string("BLOCK1"); },
     [](const EntityRecord& e) {
       EXPECT_STREQ(e.xref_path, "PARTS.DWG");
       EXPECT_STREQ(e.block_extra_string, "BLOCK1");
     }},
    {"AC1009BlockBeginWithBaseZAndNameOnly", 4,
     [] { return EntityBytes(4, 12).options(0x0005).xy(1, 2).f64(3).string("BLOCK1"); },
     [](const EntityRecord& e) {
       // Options 5 skip bit 2: the z is followed directly by the second string, which must not
       // land in xref_path.
       EXPECT_EQ(e.base_point.z, 3.0);
       EXPECT_STREQ(e.xref_path, "");
       EXPECT_STREQ(e.block_extra_string, "BLOCK1");
     }},
    {"AC1006BlockBeginCarriesNoPath", 3, [] { return EntityBytes(3, 12).options(0x0006).xy(1, 2).string("PARTS.DWG"); },
     [](const EntityRecord& e) {
       // Both string bits are set and a string is in the record, yet version 3 must leave both
       // fields empty.
       EXPECT_STREQ(e.xref_path, "");
       EXPECT_STREQ(e.block_extra_string, "");
     }},
    {"AC1004BlockBeginAtItsElevation", 2, [] { return EntityBytes(2, 12).options(0x0001).elevation(4).xy(1, 2).f64(9); },
     [](const EntityRecord& e) { EXPECT_EQ(e.base_point.z, 4.0); }},
    {"BlockBeginPathAsLongAsTheBuffer", 4,
     [] { return EntityBytes(4, 12).options(0x0002).xy(1, 2).string(std::string(1200, 'p')); },
     [](const EntityRecord& e) { EXPECT_EQ(std::string(e.xref_path), std::string(1200, 'p')); }},

    // Block reference.
    {"BlockReferenceDefaults", 3, [] { return EntityBytes(3, 14).elevation(2).u16(5).xy(1, 2); },
     [](const EntityRecord& e) {
       // With no option bits the record is just the index and x and y; z comes from the elevation
       // of 2.
       EXPECT_EQ(e.block_index, 5);
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.point1.z, 2.0);
       EXPECT_EQ(e.x_scale, 1.0);
       EXPECT_EQ(e.y_scale, 1.0);
       EXPECT_EQ(e.z_scale, 1.0);
       EXPECT_EQ(e.column_count, 1);
       EXPECT_EQ(e.row_count, 1);
       EXPECT_EQ(e.rotation, 0.0);
       EXPECT_EQ(e.column_spacing, 0.0);
       EXPECT_EQ(e.row_spacing, 0.0);
       EXPECT_FALSE(e.sequence_follows);
     }},
    {"BlockReferenceWithEveryOption", 4,
     [] {
       // 0x01FF sets all nine option bits. The values rise from 3 to 10 in stored order, so a
       // field read out of turn shows up as a wrong number.
       return EntityBytes(4, 14).options(0x01FF).u16(1).xy(1, 2).f64(3).f64(4).f64(5).f64(6).u16(7).u16(8).f64(9).f64(10)
           .xyz(0, 0, -1);
     },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.x_scale, 3.0);
       EXPECT_EQ(e.y_scale, 4.0);
       // The fifth value goes to the rotation and the sixth to the z scale, which pins the
       // rotation's place between the y and z scales.
       EXPECT_EQ(e.rotation, 5.0);
       EXPECT_EQ(e.z_scale, 6.0);
       EXPECT_EQ(e.column_count, 7);
       EXPECT_EQ(e.row_count, 8);
       EXPECT_EQ(e.column_spacing, 9.0);
       EXPECT_EQ(e.row_spacing, 10.0);
       EXPECT_TRUE(e.extrusion_set);
     }},
    {"AC1004BlockReferenceHasNoExtrusion", 2, [] { return EntityBytes(2, 14).options(0x0100).u16(1).xy(1, 2).xyz(0, 0, -1); },
     [](const EntityRecord& e) { EXPECT_FALSE(e.extrusion_set); }},
    {"BlockReferenceWithAttributes", 4, [] { return EntityBytes(4, 14).flags(0x80).u16(1).xy(1, 2); },
     [](const EntityRecord& e) { EXPECT_TRUE(e.sequence_follows); }},

    // Types 15 and 16.
    {"Type15", 1,
     [] {
       // In version 1 the alignment fields are already read: in the shared option block only the
       // extrusion and the vertical alignment depend on the version. The first u8 is the shared
       // byte, the second the horizontal alignment.
       return EntityBytes(1, 15).options(0x00C0).xy(1, 2).f64(1.2).string("foo").string("q?").string("ATTRIBUTE").u8(0).u8(3).xy(10, 2);
     },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.height, 1.2);
       EXPECT_STREQ(e.t15_string1, "foo");
       EXPECT_STREQ(e.t15_string2, "q?");
       EXPECT_STREQ(e.shared_string, "ATTRIBUTE");
       EXPECT_EQ(e.shared_byte, 0);
       // The option block starts at bit 2: 0x40 is the horizontal
       // alignment and 0x80 the alignment point.
       EXPECT_EQ(e.horizontal_alignment, 3);
       EXPECT_EQ(e.alignment_point.x, 10.0);
       EXPECT_EQ(e.alignment_point.y, 2.0);
     }},
    {"Type15BitOneIsNotUsed", 4, [] { return EntityBytes(4, 15).options(0x0003).xy(1, 2).f64(1).string("a").string("b").string("c").u8(0).f64(0.5); },
     [](const EntityRecord& e) { EXPECT_EQ(e.rotation, 0.5); }},
    {"Type16WithItsByteBeforeTheOptionBlock", 4,
     [] { return EntityBytes(4, 16).options(0x0003).xy(1, 2).f64(1).string("VALUE").string("TAG").u8(4).u8(9).f64(0.5); },
     [](const EntityRecord& e) {
       // Options 3 ask for the type's own byte and the rotation. The 4 is the unconditional byte,
       // the 9 the optional one, and 0.5 follows as the rotation.
       EXPECT_STREQ(e.t16_string, "VALUE");
       EXPECT_STREQ(e.shared_string, "TAG");
       EXPECT_EQ(e.shared_byte, 4);
       EXPECT_EQ(e.t16_byte, 9);
       EXPECT_EQ(e.rotation, 0.5);
     }},
    {"Type16WithoutItsByte", 4, [] { return EntityBytes(4, 16).options(0x0002).xy(1, 2).f64(1).string("V").string("T").u8(4).f64(0.5); },
     [](const EntityRecord& e) {
       // Without bit 1 the rotation comes straight after the shared byte. Taking a byte here
       // anyway would set t16_byte and misalign the 0.5.
       EXPECT_EQ(e.t16_byte, 0);
       EXPECT_EQ(e.rotation, 0.5);
     }},

    // Polyline.
    {"PolylineDefaults", 3, [] { return EntityBytes(3, 19).flags(0x80).elevation(1); },
     [](const EntityRecord& e) {
       // The record has no bytes for a point, so z can come only from the elevation.
       EXPECT_EQ(e.point1.z, 1.0);
       EXPECT_EQ(e.polyline_flags, 0);
       EXPECT_EQ(e.start_width, 0.0);
       EXPECT_EQ(e.m_count, 0);
     }},
    {"AC1006PolylineWithEveryOption", 3,
     [] { return EntityBytes(3, 19).options(0x01FF).u8(1).f64(0.5).f64(0.25).xyz(0, 0, -1).u16(2).u16(3).u16(4).u16(5).u16(6); },
     [](const EntityRecord& e) {
       // All nine bits are set. The five words 2 to 6 check that the counts, the densities and the
       // surface type are taken in that order after the extrusion.
       EXPECT_EQ(e.polyline_flags, 1);
       EXPECT_EQ(e.start_width, 0.5);
       EXPECT_EQ(e.end_width, 0.25);
       EXPECT_TRUE(e.extrusion_set);
       EXPECT_EQ(e.m_count, 2);
       EXPECT_EQ(e.n_count, 3);
       EXPECT_EQ(e.m_density, 4);
       EXPECT_EQ(e.n_density, 5);
       EXPECT_EQ(e.surface_type, 6);
     }},
    {"AC1004PolylineEndsAfterItsWidths", 2, [] { return EntityBytes(2, 19).options(0x01FF).u8(1).f64(0.5).f64(0.25).xyz(0, 0, -1).u16(2); },
     [](const EntityRecord& e) {
       // The options promise everything and the bytes for an extrusion and a count are there, but
       // an AC1004 polyline must stop at the end width and leave the rest at its defaults.
       EXPECT_EQ(e.end_width, 0.25);
       EXPECT_FALSE(e.extrusion_set);
       EXPECT_EQ(e.m_count, 0);
     }},

    // Vertex.
    {"Vertex", 0, [] { return EntityBytes(0, 20).elevation(3).xy(1, 2); },
     [](const EntityRecord& e) {
       // No options at all: the point is taken, z is the elevation of 3, and both width markers
       // stay false.
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_EQ(e.point1.z, 3.0);
       EXPECT_FALSE(e.has_start_width);
       EXPECT_FALSE(e.has_end_width);
       EXPECT_EQ(e.bulge, 0.0);
       EXPECT_EQ(e.index_count, 0);
     }},
    {"VertexWithEveryAC1004Option", 2, [] { return EntityBytes(2, 20).options(0x003F).xy(1, 2).f64(3).f64(4).f64(5).u8(6).f64(7).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       // 0x3F sets bits 1 to 32. The first five bring the widths, bulge, flags and tangent; the
       // sixth asks for an extrusion, which version 2 must not take.
       EXPECT_TRUE(e.has_start_width);
       EXPECT_EQ(e.start_width, 3.0);
       EXPECT_TRUE(e.has_end_width);
       EXPECT_EQ(e.end_width, 4.0);
       EXPECT_EQ(e.bulge, 5.0);
       EXPECT_EQ(e.vertex_flags, 6);
       EXPECT_EQ(e.tangent, 7.0);
       EXPECT_FALSE(e.extrusion_set);
     }},
    {"AC1006VertexWithExtrusion", 3, [] { return EntityBytes(3, 20).options(0x0020).xy(1, 2).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       EXPECT_EQ(e.point1.y, 2.0);
       EXPECT_TRUE(e.extrusion_set);
     }},
    {"AC1006VertexIgnoresTheFaceBit", 3, [] { return EntityBytes(3, 20).options(0x4020).xy(1, 2).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       // 0x4000 means a face record only from AC1009 on. In version 3 the point is still read, and
       // 0x20 means the extrusion instead of an index.
       EXPECT_EQ(e.point1.x, 1.0);
       EXPECT_TRUE(e.extrusion_set);
       EXPECT_EQ(e.index_count, 0);
     }},
    {"AC1009FaceRecord", 4, [] { return EntityBytes(4, 20).options(0x4000 | 0x20 | 0x80).u16(11).u16(13).f64(99); },
     [](const EntityRecord& e) {
       // A face record takes no point, so x and y are 0. Bits 0x20 and 0x80 put 11 into slot 0 and
       // 13 into slot 2, not slot 1, and the trailing double is left unread.
       EXPECT_EQ(e.point1.x, 0.0);
       EXPECT_EQ(e.point1.y, 0.0);
       EXPECT_EQ(e.vertex_index[0], 11);
       EXPECT_EQ(e.vertex_index[2], 13);
       EXPECT_EQ(e.index_count, 2);
       EXPECT_FALSE(e.extrusion_set);
     }},
    {"AC1009FaceRecordWithAllFourIndices", 4, [] { return EntityBytes(4, 20).options(0x41E0).u16(1).u16(2).u16(3).u16(4); },
     [](const EntityRecord& e) {
       // 0x41E0 is 0x4000 with 0x20, 0x40, 0x80 and 0x100, one bit for each of the four slots.
       EXPECT_EQ(e.vertex_index[3], 4);
       EXPECT_EQ(e.index_count, 4);
     }},
};

// GoogleTest requires the names that this function returns to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Types, BlockRecords, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testing::case_name(info.param); });

// Both records decode into the same entity. The first fills the slots with 1, 2, 3, 4; the second
// carries slot 1 only, so the result is 1, 7, 3 with a count of 1. The count starts again for each
// vertex while the slots do not.
TEST(BlockRecords, FaceRecordLeavesIndicesItDoesNotCarry) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(EntityBytes(4, 20).options(0x41E0).u16(1).u16(2).u16(3).u16(4));
  d.add_entity(EntityBytes(4, 20).options(0x4000 | 0x40).u16(7));
  OpenedDrawing drawing(d);
  start_entity_scan(drawing.reader());
  // Asserted, because the values below mean something only when both records have been walked.
  ASSERT_EQ(testing::walk_records(drawing.reader()).size(), 2u);
  const EntityRecord& e = drawing.entity();
  EXPECT_EQ(e.vertex_index[0], 1);
  EXPECT_EQ(e.vertex_index[1], 7);
  EXPECT_EQ(e.vertex_index[2], 3);
  EXPECT_EQ(e.index_count, 1);
}

// ------------------------------------------------------- open sequences

// The walk of a drawing whose records are given, noting after each
// sequence end whether it took its 32-bit value and whether a sequence is
// still open.
struct SequenceEnd {
  // The record buffer's cursor after the decode: 4 when the 32-bit value was taken, 0 when it was
  // not.
  std::size_t taken;
  bool still_open;
  // Lets the tests compare whole vectors with EXPECT_EQ.
  bool operator==(const SequenceEnd&) const = default;
};

// Walks all records in order, since the open flag seen at a sequence end depends on the records
// before it. Cursor and flag are noted right after each decode, before the next record replaces
// them.
std::vector<SequenceEnd> sequence_ends(const DrawingBuilder& d) {
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  std::vector<SequenceEnd> ends;
  while (testing::next_decoded(r))
    if (r.entity.type == 17) ends.push_back({r.record_buffer.cursor, r.slot().sequence_open});
  return ends;
}

// The value is in the bytes whether or not a sequence is open, so only the decoder's choice
// decides how far the cursor moves.
Bytes sequence_end(std::int16_t v) { return EntityBytes(v, 17).u32(0x0512); }

// The polyline opens the sequence, the two vertices leave it open, and the end takes its four
// bytes and closes it.
TEST(OpenSequence, PolylineVerticesAndSequenceEnd) {
  DrawingBuilder d(VER_AC1006);
  d.add_entity(EntityBytes(3, 19).flags(0x80));
  d.add_entity(EntityBytes(3, 20).xy(0, 0));
  d.add_entity(EntityBytes(3, 20).xy(1, 1));
  d.add_entity(sequence_end(3));
  EXPECT_EQ(sequence_ends(d), (std::vector<SequenceEnd>{{4, false}}));
}

// Flag 0x80 on the reference opens the sequence. The first end finds it open and takes 4 bytes;
// the second finds it closed and takes 0.
TEST(OpenSequence, BlockReferenceWithAttributes) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(EntityBytes(4, 14).flags(0x80).u16(1).xy(0, 0));
  d.add_entity(EntityBytes(4, 16).xy(0, 0).f64(1).string("V").string("TAG").u8(0));
  d.add_entity(EntityBytes(4, 16).xy(0, 0).f64(1).string("W").string("TAG2").u8(0));
  // A record of another type before the sequence end must not close the sequence.
  d.add_entity(EntityBytes(4, 1).xyz(0, 0, 0).xyz(1, 1, 1));
  d.add_entity(sequence_end(4));
  // A sequence end with no sequence open takes nothing.
  d.add_entity(sequence_end(4));
  EXPECT_EQ(sequence_ends(d), (std::vector<SequenceEnd>{{4, false}, {0, false}}));
}

// Without flag 0x80 the reference leaves the slot's flag clear, so the end's value stays unread.
TEST(OpenSequence, BlockReferenceWithoutAttributesOpensNothing) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(EntityBytes(4, 14).u16(1).xy(0, 0));
  d.add_entity(sequence_end(4));
  EXPECT_EQ(sequence_ends(d), (std::vector<SequenceEnd>{{0, false}}));
}

// The flag belongs to the slot and outlives a scan: the polyline opens a sequence with no end to
// close it, and starting again must not reset it. The polyline has no flags set, as a polyline
// opens a sequence unconditionally.
TEST(OpenSequence, StaysOpenAcrossANewScan) {
  DrawingBuilder d(VER_AC1009);
  d.add_entity(EntityBytes(4, 19));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_TRUE(r.slot().sequence_open);
  start_entity_scan(r);
  EXPECT_TRUE(r.slot().sequence_open);
}

}  // namespace
}  // namespace karvel::detail
