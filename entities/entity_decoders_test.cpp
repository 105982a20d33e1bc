// The fields of the drawing entity types, version by version, and the
// option bits that decide which of them a body holds.
#include "entities/entity_decoders.h"

#include <gtest/gtest.h>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "testing/entity_bytes.h"
#include "testing/entity_walk.h"

namespace karvel::detail {
namespace {

using testing::DecodeCase;
using testing::DecodedEntity;
using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::OpenedDrawing;

// Checks that bodies built byte by byte decode into the expected fields of the reader's current
// entity. Each row of a table names a version, builds one record and inspects the result, and a
// single parameterized test runs them all. The layouts read fields strictly one after another, so
// a wrongly read or skipped field shifts what follows, and many rows leave surplus values at the
// end to show that an unannounced field is not taken. Two further tests scan several records
// through one reader, whose entity is shared from record to record. Doubles are compared exactly
// because the layouts pass them on without arithmetic.
void expect_point(const Point3& p, double x, double y, double z) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.z, z);
}

// Carries no state of its own; it only gives the test below its row of the table.
class DrawingEntities : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DrawingEntities, Decode) {
  const DecodeCase& c = GetParam();
  // The record is built here, when the test runs, not when the table is set up. No row sets
  // block_walk, so the cases run with its default.
  DecodedEntity e(c.version, c.record(), c.block_walk);
  // A failed expectation does not stop the test, so the row's own checks still run and show which
  // fields went wrong.
  EXPECT_EQ(e.decode_result, 1);
  c.check(*e);
}

// A row holds the test name, the version, a builder for the record and the checks. The version is
// written twice, once for decoding and once for EntityBytes, and the two must agree. The calls
// that append fields must follow the order in which the layout reads them.
const DecodeCase kCases[] = {
    // Lines.
    {"AC1004LineAtItsElevation", 2, [] { return EntityBytes(2, 1).elevation(5).xy(1, 2).xy(3, 4); },
     [](const EntityRecord& e) {
       // Before AC1006 a line stores only x and y, so both ends take the elevation, 5, as their z.
       expect_point(e.point1, 1, 2, 5);
       expect_point(e.point2, 3, 4, 5);
     }},
    {"AC1006LineWithZ", 3, [] { return EntityBytes(3, 1).xyz(1, 2, 3).xyz(4, 5, 6); },
     [](const EntityRecord& e) {
       expect_point(e.point1, 1, 2, 3);
       expect_point(e.point2, 4, 5, 6);
       EXPECT_FALSE(e.extrusion_set);
     }},
    {"AC1006FlatLine", 3, [] { return EntityBytes(3, 1).flags(0x04).xy(1, 2).xy(4, 5).f64(9); },
     [](const EntityRecord& e) {
       // From AC1006 on, flag 0x04 on a line means "no z" and announces no elevation. If it were
       // still read as one, the 1 would be taken for the elevation and each coordinate would
       // shift. The trailing 9 stays unread.
       expect_point(e.point1, 1, 2, 0);
       expect_point(e.point2, 4, 5, 0);
     }},
    {"AC1009LineWithExtrusion", 4, [] { return EntityBytes(4, 1).options(1).xyz(1, 2, 3).xyz(4, 5, 6).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       EXPECT_TRUE(e.extrusion_set);
       expect_point(e.extrusion, 0, 0, -1);
     }},
    {"AC1004LineHasNoExtrusion", 2, [] { return EntityBytes(2, 1).options(1).xy(1, 2).xy(4, 5).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       // Option bit 1 brings an extrusion only from AC1006 on, so the three doubles after the
       // second point are left alone.
       EXPECT_FALSE(e.extrusion_set);
       expect_point(e.point2, 4, 5, 0);
     }},
    {"ZeroExtrusionIsNotSet", 4, [] { return EntityBytes(4, 1).options(1).xyz(1, 2, 3).xyz(4, 5, 6).xyz(0, 0, 0); },
     [](const EntityRecord& e) { EXPECT_FALSE(e.extrusion_set); }},

    // Points.
    {"AC1006PointWithExtrusionAndRotation", 3,
     [] { return EntityBytes(3, 2).options(1).xyz(1, 2, 3).xyz(0, 1, 0).f64(0.5); },
     [](const EntityRecord& e) {
       // One option bit announces two fields, the extrusion first and then the rotation.
       expect_point(e.point1, 1, 2, 3);
       expect_point(e.extrusion, 0, 1, 0);
       EXPECT_EQ(e.rotation, 0.5);
     }},
    {"AC1006PointWithoutTheBit", 3, [] { return EntityBytes(3, 2).xyz(1, 2, 3).xyz(0, 1, 0).f64(0.5); },
     [](const EntityRecord& e) {
       // The same bytes without the bit: four doubles remain unread, and the rotation is still
       // written, as 0.
       EXPECT_EQ(e.rotation, 0.0);
       EXPECT_FALSE(e.extrusion_set);
     }},
    {"AC1004PointIgnoresTheBit", 2, [] { return EntityBytes(2, 2).options(1).elevation(7).xy(1, 2).f64(0.5); },
     [](const EntityRecord& e) {
       // The z comes from the elevation, and the 0.5 is not taken as a rotation because the
       // version is checked along with the bit.
       expect_point(e.point1, 1, 2, 7);
       EXPECT_EQ(e.rotation, 0.0);
     }},

    // Circles and arcs.
    {"Circle", 0, [] { return EntityBytes(0, 3).elevation(1).xy(2, 3).f64(4); },
     [](const EntityRecord& e) {
       expect_point(e.point1, 2, 3, 1);
       EXPECT_EQ(e.radius, 4.0);
     }},
    {"AC1009CircleWithExtrusion", 4, [] { return EntityBytes(4, 3).options(1).xy(2, 3).f64(4).xyz(1, 0, 0); },
     [](const EntityRecord& e) {
       EXPECT_TRUE(e.extrusion_set);
       expect_point(e.extrusion, 1, 0, 0);
     }},
    {"Arc", 1, [] { return EntityBytes(1, 8).xy(2, 3).f64(4).f64(0.25).f64(1.5); },
     [](const EntityRecord& e) {
       expect_point(e.point1, 2, 3, 0);
       EXPECT_EQ(e.radius, 4.0);
       EXPECT_EQ(e.start_angle, 0.25);
       EXPECT_EQ(e.end_angle, 1.5);
     }},
    {"AC1006ArcWithExtrusion", 3, [] { return EntityBytes(3, 8).options(1).xy(2, 3).f64(4).f64(0.25).f64(1.5).xyz(0, 0, -1); },
     [](const EntityRecord& e) { expect_point(e.extrusion, 0, 0, -1); }},

    // Type 4.
    {"Type4Plain", 4, [] { return EntityBytes(4, 4).xy(1, 2).f64(3).u8(0xFE).u8(9); },
     [](const EntityRecord& e) {
       expect_point(e.point1, 1, 2, 0);
       EXPECT_EQ(e.size, 3.0);
       // The byte is kept as a signed value: 0xFE is 254, which reads back as 254 - 256 = -2.
       EXPECT_EQ(e.byte1, -2);
       EXPECT_EQ(e.byte2, 9);
       EXPECT_EQ(e.rotation, 0.0);
     }},
    {"Type4RotationBeforeTheSecondByte", 2, [] { return EntityBytes(2, 4).options(1).xy(1, 2).f64(3).u8(1).f64(0.75).u8(9); },
     [](const EntityRecord& e) {
       // The rotation lies between the two bytes. Reading it after the second one would take a
       // byte of the 0.75 for byte2.
       EXPECT_EQ(e.rotation, 0.75);
       EXPECT_EQ(e.byte2, 9);
     }},
    {"Type4BitTwoIsNotUsed", 4, [] { return EntityBytes(4, 4).options(0x0002).xy(1, 2).f64(3).u8(1).u8(9).f64(5); },
     [](const EntityRecord& e) {
       // Bit 2 announces nothing for this type, so the 5 is never reached.
       EXPECT_EQ(e.rotation, 0.0);
       EXPECT_EQ(e.byte2, 9);
     }},
    {"Type4DiscardsTheDoublesOfBitsFourAndEight", 4,
     [] { return EntityBytes(4, 4).options(0x001C).xy(1, 2).f64(3).u8(1).u8(9).f64(5).f64(6).xyz(0, 1, 0); },
     [](const EntityRecord& e) {
       // 0x001C is 4 + 8 + 16. The 5 and the 6 belong to bits 4 and 8 and must be consumed
       // although the checks do not look at them; otherwise the extrusion would come out as (5, 6,
       // 0).
       EXPECT_TRUE(e.extrusion_set);
       expect_point(e.extrusion, 0, 1, 0);
     }},
    {"Type4OnlyBitFour", 4, [] { return EntityBytes(4, 4).options(0x0014).xy(1, 2).f64(3).u8(1).u8(9).f64(5).xyz(0, 1, 0); },
     [](const EntityRecord& e) { expect_point(e.extrusion, 0, 1, 0); }},
    {"AC1004Type4ReadsNothingAfterTheSecondByte", 2,
     [] { return EntityBytes(2, 4).options(0x001C).xy(1, 2).f64(3).u8(1).u8(9).xyz(0, 1, 0); },
     [](const EntityRecord& e) { EXPECT_FALSE(e.extrusion_set); }},

    // Text and its option block.
    {"TextDefaults", 4, [] { return EntityBytes(4, 7).elevation(2).xy(1, 2).f64(0.2).string("FOO"); },
     [](const EntityRecord& e) {
       // No option bit is set, so everything after the string is a default: 1 for the width factor
       // and 0 for the rest.
       expect_point(e.point1, 1, 2, 2);
       EXPECT_EQ(e.height, 0.2);
       EXPECT_STREQ(e.text, "FOO");
       EXPECT_EQ(e.rotation, 0.0);
       EXPECT_EQ(e.width_factor, 1.0);
       EXPECT_EQ(e.oblique, 0.0);
       EXPECT_EQ(e.style_index, 0);
       EXPECT_EQ(e.generation, 0);
       EXPECT_EQ(e.horizontal_alignment, 0);
       EXPECT_EQ(e.alignment_point.x, 0.0);
       EXPECT_EQ(e.vertical_alignment, 0);
     }},
    {"TextAlignmentPointOnly", 3, [] { return EntityBytes(3, 7).options(0x0040).xy(1, 2).f64(0.2).string("A").xy(7, 8).f64(99); },
     [](const EntityRecord& e) {
       // 0x0040 is the alignment point's bit. With the lower bits clear, its x and y follow the
       // string directly, and the 99 behind them is ignored.
       EXPECT_EQ(e.alignment_point.x, 7.0);
       EXPECT_EQ(e.alignment_point.y, 8.0);
       EXPECT_EQ(e.width_factor, 1.0);
       EXPECT_FALSE(e.extrusion_set);
     }},
    {"AC1009TextWithEveryOption", 4,
     [] {
       // 0x01FF sets all nine option bits, whose fields follow in rising bit order. The extrusion
       // (128) therefore stands between the alignment point (64) and the vertical alignment (256).
       return EntityBytes(4, 7)
           .options(0x01FF)
           .xy(1, 2)
           .f64(0.2)
           .string("ALL")
           .f64(0.1)
           .f64(0.8)
           .f64(0.3)
           .u8(4)
           .u8(2)
           .u8(5)
           .xy(7, 8)
           .xyz(0, 0, -1)
           .u8(3);
     },
     [](const EntityRecord& e) {
       EXPECT_STREQ(e.text, "ALL");
       EXPECT_EQ(e.rotation, 0.1);
       EXPECT_EQ(e.width_factor, 0.8);
       EXPECT_EQ(e.oblique, 0.3);
       EXPECT_EQ(e.style_index, 4);
       EXPECT_EQ(e.generation, 2);
       EXPECT_EQ(e.horizontal_alignment, 5);
       EXPECT_EQ(e.alignment_point.y, 8.0);
       expect_point(e.extrusion, 0, 0, -1);
       EXPECT_EQ(e.vertical_alignment, 3);
     }},
    {"AC1006TextHasNoVerticalAlignment", 3, [] { return EntityBytes(3, 7).options(0x0100).xy(1, 2).f64(0.2).string("A").u8(3); },
     [](const EntityRecord& e) { EXPECT_EQ(e.vertical_alignment, 0); }},
    {"AC1009TextVerticalAlignment", 4, [] { return EntityBytes(4, 7).options(0x0100).xy(1, 2).f64(0.2).string("A").u8(3); },
     [](const EntityRecord& e) { EXPECT_EQ(e.vertical_alignment, 3); }},
    {"AC1004TextHasNoExtrusion", 2, [] { return EntityBytes(2, 7).options(0x0080).xy(1, 2).f64(0.2).string("A").xyz(0, 0, 1); },
     [](const EntityRecord& e) { EXPECT_FALSE(e.extrusion_set); }},
    {"EmptyText", 1, [] { return EntityBytes(1, 7).xy(1, 2).f64(0.2).string("").f64(5); },
     [](const EntityRecord& e) { EXPECT_STREQ(e.text, ""); }},

    // Traces and solids.
    {"SolidCornersLieAtTheElevation", 2, [] { return EntityBytes(2, 11).elevation(3).xy(1, 1).xy(2, 2).xy(3, 3).xy(4, 4); },
     [](const EntityRecord& e) {
       // The single elevation, 3, serves as z for all four corners.
       expect_point(e.point1, 1, 1, 3);
       expect_point(e.point2, 2, 2, 3);
       expect_point(e.point3, 3, 3, 3);
       expect_point(e.point4, 4, 4, 3);
     }},
    {"AC1009TraceWithExtrusion", 4, [] { return EntityBytes(4, 9).options(1).xy(1, 1).xy(2, 2).xy(3, 3).xy(4, 4).xyz(0, 0, -1); },
     [](const EntityRecord& e) {
       expect_point(e.point4, 4, 4, 0);
       expect_point(e.extrusion, 0, 0, -1);
     }},

    // 3D lines.
    {"AC1003Line3dSecondZOnly", 1, [] { return EntityBytes(1, 21).options(0x0002).xy(1, 2).xy(3, 4).f64(5); },
     [](const EntityRecord& e) {
       // Before AC1006 each end has its own z bit. Only bit 2 is set, so the first end gets 0 and
       // the 5 goes to the second.
       expect_point(e.point1, 1, 2, 0);
       expect_point(e.point2, 3, 4, 5);
     }},
    {"AC1004Line3dBothZ", 2, [] { return EntityBytes(2, 21).options(0x0003).xy(1, 2).f64(9).xy(3, 4).f64(5); },
     [](const EntityRecord& e) {
       // Each z directly follows its own x and y, so the 9 is read before the second end begins.
       expect_point(e.point1, 1, 2, 9);
       expect_point(e.point2, 3, 4, 5);
     }},
    {"AC1006Line3dWithZ", 3, [] { return EntityBytes(3, 21).xyz(1, 2, 3).xyz(4, 5, 6); },
     [](const EntityRecord& e) {
       expect_point(e.point1, 1, 2, 3);
       expect_point(e.point2, 4, 5, 6);
     }},
    {"AC1009FlatLine3dWithExtrusion", 4, [] { return EntityBytes(4, 21).flags(0x04).options(1).xy(1, 2).xy(4, 5).xyz(1, 0, 0); },
     [](const EntityRecord& e) {
       // Here 0x04 again means flat points, not an elevation, while option bit 1 brings the
       // extrusion instead of a z as it did before AC1006.
       expect_point(e.point2, 4, 5, 0);
       expect_point(e.extrusion, 1, 0, 0);
     }},

    // 3D faces.
    {"AC1003FaceZOfCornersOneAndThree", 1,
     [] { return EntityBytes(1, 22).options(0x0005).xy(1, 1).f64(10).xy(2, 2).xy(3, 3).f64(30).xy(4, 4); },
     [](const EntityRecord& e) {
       // 0x0005 is 1 + 4. The corners use bits 1, 2, 4 and 8 in turn, so the first and third have
       // a z and the others get 0.
       expect_point(e.point1, 1, 1, 10);
       expect_point(e.point2, 2, 2, 0);
       expect_point(e.point3, 3, 3, 30);
       expect_point(e.point4, 4, 4, 0);
       EXPECT_EQ(e.edge_flags, 0);
     }},
    {"AC1006FlatFaceWithEdgeFlags", 3,
     [] { return EntityBytes(3, 22).flags(0x04).options(1).xy(1, 1).xy(2, 2).xy(3, 3).xy(4, 4).u16(0x000A); },
     [](const EntityRecord& e) {
       expect_point(e.point4, 4, 4, 0);
       // From AC1006 on, option bit 1 no longer marks a z but says that the edge flags follow the
       // corners.
       EXPECT_EQ(e.edge_flags, 0x000A);
     }},
    {"AC1009FaceWithZ", 4, [] { return EntityBytes(4, 22).xyz(1, 1, 1).xyz(2, 2, 2).xyz(3, 3, 3).xyz(4, 4, 4).u16(7); },
     [](const EntityRecord& e) {
       expect_point(e.point3, 3, 3, 3);
       expect_point(e.point4, 4, 4, 4);
       // The 7 is present in the body, but without option bit 1 it is not read.
       EXPECT_EQ(e.edge_flags, 0);
     }},

    // Type 23.
    {"AC1009Type23WithoutItsLastWord", 4,
     [] { return EntityBytes(4, 23).options(0x0002).u16(3).xyz(1, 2, 3).xy(4, 5).u8(6); },
     [](const EntityRecord& e) {
       // The word and the first two points are read whatever the options say. Bit 2 adds only the
       // kind; an absent last word is left as -1.
       EXPECT_EQ(e.t23_word, 3);
       expect_point(e.t23_point_a, 1, 2, 3);
       EXPECT_EQ(e.t23_point_b.y, 5.0);
       EXPECT_FALSE(e.t23_point_c_set);
       EXPECT_EQ(e.t23_kind, 6);
       EXPECT_EQ(e.t23_last_word, -1);
       EXPECT_STREQ(e.t23_text, "");
     }},
    {"AC1009Type23WithEveryField", 4,
     [] {
       // 0xE7FF sets every bit except 0x0800 and 0x1000, which have no field in the layout. The
       // numbers rise in reading order, so a misplaced field shows by its value.
       return EntityBytes(4, 23)
           .elevation(0.5)
           .options(0xE7FF)
           .u16(1)
           .xyz(1, 2, 3)
           .xy(4, 5)
           .xy(6, 7)
           .u8(8)
           .string("1.414")
           .xyz(9, 10, 11)
           .xyz(12, 13, 14)
           .xyz(15, 16, 17)
           .xy(18, 19)
           .f64(20)
           .f64(21)
           .f64(22)
           .f64(23)
           .f64(24)
           .xyz(0, 0, -1)
           .u16(0xFFFE);
     },
     [](const EntityRecord& e) {
       EXPECT_TRUE(e.t23_point_c_set);
       EXPECT_EQ(e.t23_point_c.x, 6.0);
       EXPECT_EQ(e.t23_kind, 8);
       EXPECT_STREQ(e.t23_text, "1.414");
       expect_point(e.t23_point_d, 9, 10, 11);
       expect_point(e.t23_point_e, 12, 13, 14);
       expect_point(e.t23_point_f, 15, 16, 17);
       // This point stores only x and y, and from AC1006 on its z is the elevation, 0.5.
       expect_point(e.t23_point_g, 18, 19, 0.5);
       EXPECT_EQ(e.t23_double_h, 20.0);
       EXPECT_EQ(e.t23_double_i, 21.0);
       EXPECT_EQ(e.t23_double_j, 22.0);
       EXPECT_EQ(e.t23_double_k, 23.0);
       EXPECT_EQ(e.t23_double_l, 24.0);
       expect_point(e.extrusion, 0, 0, -1);
       // The last word is signed: 0xFFFE reads back as -2.
       EXPECT_EQ(e.t23_last_word, -2);
     }},
    {"AC1006Type23SkipsBits512And1024", 3,
     [] { return EntityBytes(3, 23).options(0x2600).u16(1).xyz(1, 2, 3).xy(4, 5).f64(24).f64(99); },
     [](const EntityRecord& e) {
       // 0x2600 is 8192 + 1024 + 512. Bits 512 and 1024 count only from AC1009 on, so AC1006 reads
       // nothing for them and the first double, 24, goes to bit 8192.
       EXPECT_EQ(e.t23_double_j, 0.0);
       EXPECT_EQ(e.t23_double_k, 0.0);
       EXPECT_EQ(e.t23_double_l, 24.0);
     }},
    {"AC1003Type23EndsAfterItsNinthOption", 1,
     [] {
       return EntityBytes(1, 23).elevation(2).options(0xE1F8).u16(1).xy(1, 2).xy(4, 5).xy(9, 10).xy(12, 13).xy(15, 16)
           .xy(18, 19).f64(20).f64(21).xyz(0, 0, -1).u16(5);
     },
     [](const EntityRecord& e) {
       // Before AC1006 only this point takes the elevation; the optional points below have a z of
       // 0, unlike the AC1009 row, where the last of them lies at the elevation.
       expect_point(e.t23_point_a, 1, 2, 2);
       expect_point(e.t23_point_d, 9, 10, 0);
       expect_point(e.t23_point_f, 15, 16, 0);
       expect_point(e.t23_point_g, 18, 19, 0);
       EXPECT_EQ(e.t23_double_i, 21.0);
       // 0xE1F8 also sets bits 8192, 16384 and 32768, but before AC1006 reading stops after bit
       // 256, so the extrusion and the final word stay untouched.
       EXPECT_EQ(e.t23_double_l, 0.0);
       EXPECT_FALSE(e.extrusion_set);
       EXPECT_EQ(e.t23_last_word, -1);
     }},

    // Type 24.
    {"AC1009Type24", 4, [] { return EntityBytes(4, 24).options(0xFFFF).xyz(1, 2, 3).f64(4).f64(5).u16(6); },
     [](const EntityRecord& e) {
       // The layout looks at no option bits, so even 0xFFFF changes nothing in what is read.
       expect_point(e.t24_point, 1, 2, 3);
       EXPECT_EQ(e.t24_double1, 4.0);
       EXPECT_EQ(e.t24_double2, 5.0);
       EXPECT_EQ(e.t24_word, 6);
     }},
};

// Makes one test of each row. GoogleTest requires the generated names to be unique and to consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, DrawingEntities, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testing::case_name(info.param); });

// Defaults are set again for every record; fields a type does not have
// keep what an earlier record left.
TEST(DrawingEntities, DefaultsAreSetPerRecordAndOtherFieldsKept) {
  DrawingBuilder d(VER_AC1009);
  // 0x0003 brings the rotation, 0.5, and the width factor, 2.0, both different from their defaults
  // so that leftovers would show.
  d.add_entity(EntityBytes(4, 7).options(0x0003).xy(1, 2).f64(0.2).string("FIRST").f64(0.5).f64(2.0));
  d.add_entity(EntityBytes(4, 7).xy(1, 2).f64(0.2).string("SECOND"));
  d.add_entity(EntityBytes(4, 8).xy(1, 2).f64(3).f64(0).f64(1));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  // The scan has to be started before the first record is fetched. Each fetch then decodes into
  // the same r.entity, so a record's fields must be checked before the next call.
  start_entity_scan(r);
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_EQ(r.entity.width_factor, 2.0);
  ASSERT_EQ(testing::next_decoded(r), 1);
  // The second text has no options, yet its layout writes 1.0 over the 2.0 of the first.
  EXPECT_EQ(r.entity.width_factor, 1.0);
  EXPECT_EQ(r.entity.rotation, 0.0);
  ASSERT_EQ(testing::next_decoded(r), 1);
  // The arc layout never gives a text to its destination, so the earlier one remains.
  EXPECT_STREQ(r.entity.text, "SECOND") << "an arc leaves the text of the record before";
  EXPECT_EQ(r.entity.radius, 3.0);
}

// A body shorter than its layout: the later fields come from whatever the
// buffer holds beyond it, and nothing is read outside the buffer.
TEST(DrawingEntities, ShortBodyReadsOnlyInsideTheBuffer) {
  DrawingBuilder d(VER_AC1009);
  // The options announce every field, but the body ends after the word, the one field whose value
  // can be checked.
  d.add_entity(EntityBytes(4, 23).options(0xFFFF).u16(1));
  d.add_entity(EntityBytes(4, 1).xyz(1, 2, 3).xyz(4, 5, 6));
  OpenedDrawing drawing(d);
  Reader& r = drawing.reader();
  start_entity_scan(r);
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_EQ(r.entity.t23_word, 1);
  // The next record still decodes correctly, so its position does not depend on how far the fields
  // of the short one ran.
  ASSERT_EQ(testing::next_decoded(r), 1);
  EXPECT_EQ(r.entity.point2.z, 6.0);
}

}  // namespace
}  // namespace karvel::detail
