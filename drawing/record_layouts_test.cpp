// The record layouts as the public structs show them: for each kind whose
// fields hang on option bits and versions, a record with every field
// distinct, and where the version lacks a field, a record of that version
// with the same bits. A field read under the wrong bit, in the wrong
// order or for the wrong version gives another value here.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "testing/entity_bytes.h"
#include "testing/test_support.h"

namespace karvel {
using namespace detail;
namespace {

using testing::EntityBytes;

struct LayoutCase {
  const char* name;
  std::int16_t version;
  std::function<testing::Bytes()> record;
  std::function<void(EntityRef)> check;
};

template <class Kind>
const Kind& as(EntityRef e) {
  EXPECT_TRUE(e.holds<Kind>()) << type_name(e);
  return e.get<Kind>();
}

const LayoutCase kCases[] = {
    // Dimensions: the angles after the leader length, each under its bit
    // and version (52 and 53 from AC1009 on, 51 from AC1006 on).
    {"AC1009DimensionAngles", VER_AC1009,
     [] {
       return EntityBytes(VER_AC1009, 23)
           .options(0x0100 | 0x0200 | 0x0400 | 0x2000 | 0x8000)
           .u16(0)
           .xyz(1, 2, 3)
           .xy(4, 5)
           .f64(0.5)    // 256: the angle
           .f64(0.25)   // 512: the oblique angle
           .f64(0.125)  // 1024: the text's rotation
           .f64(2.0)    // 8192: the horizontal direction
           .u16(7);     // 32768: the dimension style
     },
     [](EntityRef e) {
       const Dimension& d = as<Dimension>(e);
       EXPECT_EQ(d.angle, 0.5);
       EXPECT_EQ(d.oblique_angle, 0.25);
       EXPECT_EQ(d.text_rotation, 0.125);
       EXPECT_EQ(d.horizontal_direction, 2.0);
       EXPECT_EQ(d.dimstyle_index, 7);
     }},
    {"AC1006DimensionHasNoObliqueAngle", VER_AC1006,
     [] {
       return EntityBytes(VER_AC1006, 23).options(0x0200 | 0x0400 | 0x2000).u16(0).xyz(1, 2, 3).xy(4, 5).f64(2.0);
     },
     [](EntityRef e) {
       const Dimension& d = as<Dimension>(e);
       EXPECT_FALSE(d.oblique_angle);
       EXPECT_FALSE(d.text_rotation);
       EXPECT_EQ(d.horizontal_direction, 2.0);
       EXPECT_FALSE(d.dimstyle_index);
     }},
    // Shapes: the x scale and the oblique angle after the style, from
    // AC1006 on.
    {"AC1006ShapeScaleAndOblique", VER_AC1006,
     [] { return EntityBytes(VER_AC1006, 4).options(0x01 | 0x04 | 0x08).xy(1, 2).f64(3).u8(9).f64(0.5).u8(0).f64(1.5).f64(0.25); },
     [](EntityRef e) {
       const Shape& s = as<Shape>(e);
       EXPECT_EQ(s.size, 3.0);
       EXPECT_EQ(s.shape_number, 9);
       EXPECT_EQ(s.rotation, 0.5);
       EXPECT_EQ(s.xscale, 1.5);
       EXPECT_EQ(s.oblique, 0.25);
     }},
    {"AC1004ShapeHasNoScaleNorOblique", VER_AC1004,
     [] { return EntityBytes(VER_AC1004, 4).options(0x04 | 0x08).xy(1, 2).f64(3).u8(9).u8(0).f64(1.5).f64(0.25); },
     [](EntityRef e) {
       const Shape& s = as<Shape>(e);
       EXPECT_FALSE(s.xscale);
       EXPECT_FALSE(s.oblique);
     }},
    // Texts: every optional field in its order, the vertical alignment
    // from AC1009 on.
    {"AC1009TextOptionsInOrder", VER_AC1009,
     [] {
       return EntityBytes(VER_AC1009, 7)
           .options(0x1FF)
           .xy(1, 2)
           .f64(0.2)
           .string("T")
           .f64(0.5)  // rotation
           .f64(0.8)  // width factor
           .f64(0.1)  // oblique
           .u8(0)     // style
           .u8(2)     // generation
           .u8(4)     // horizontal alignment
           .xy(7, 8)  // alignment point
           .xyz(0, 1, 0)
           .u8(3);  // vertical alignment
     },
     [](EntityRef e) {
       const Text& t = as<Text>(e);
       EXPECT_EQ(t.rotation, 0.5);
       EXPECT_EQ(t.width, 0.8);
       EXPECT_EQ(t.oblique, 0.1);
       EXPECT_EQ(t.text_generation_flag, 2);
       EXPECT_EQ(t.halign, 4);
       EXPECT_EQ(t.align_point, (Vec2{7, 8}));
       EXPECT_EQ(t.extrusion, (Vec3{0, 1, 0}));
       EXPECT_EQ(t.valign, 3);
     }},
    {"AC1006TextHasNoVerticalAlignment", VER_AC1006,
     [] { return EntityBytes(VER_AC1006, 7).options(0x100).xy(1, 2).f64(0.2).string("T").u8(3); },
     [](EntityRef e) { EXPECT_EQ(as<Text>(e).valign, 0); }},
    // Vertices: face records from AC1009 on name vertices instead of a
    // place; before, bit 0x4000 means nothing.
    {"AC1009FaceRecord", VER_AC1009,
     [] { return EntityBytes(VER_AC1009, 20).options(0x4000 | 0x20 | 0x40 | 0x80).flags(0).u16(1).u16(2).u16(0xFFFD); },
     [](EntityRef e) {
       const Vertex& v = as<Vertex>(e);
       EXPECT_EQ(v.face_count, 3);
       EXPECT_EQ(v.face[0], 1);
       EXPECT_EQ(v.face[1], 2);
       EXPECT_EQ(v.face[2], -3);
       EXPECT_EQ(v.location, (Vec3{0, 0, 0}));
     }},
    {"AC1006VertexIsNoFaceRecord", VER_AC1006,
     [] { return EntityBytes(VER_AC1006, 20).options(0x4000 | 0x20).xy(3, 4).xyz(0, 0, -1); },
     [](EntityRef e) {
       const Vertex& v = as<Vertex>(e);
       EXPECT_EQ(v.face_count, 0);
       EXPECT_EQ(v.location, (Vec3{3, 4, 0}));
       EXPECT_EQ(v.extrusion, (Vec3{0, 0, -1}));
     }},
    // Inserts: the extrusion from AC1006 on.
    {"AC1004InsertHasNoExtrusion", VER_AC1004,
     [] { return EntityBytes(VER_AC1004, 14).options(0x100).u16(0).xy(1, 2).xyz(0, 0, -1); },
     [](EntityRef e) { EXPECT_EQ(as<Insert>(e).extrusion, (Vec3{0, 0, 1})); }},
    {"AC1006InsertScalesAndArray", VER_AC1006,
     [] {
       return EntityBytes(VER_AC1006, 14).options(0x1FF).u16(0).xy(1, 2).f64(2).f64(3).f64(0.5).f64(4).u16(5).u16(6)
           .f64(7).f64(8).xyz(0, 0, -1);
     },
     [](EntityRef e) {
       const Insert& i = as<Insert>(e);
       EXPECT_EQ(i.xscale, 2.0);
       EXPECT_EQ(i.yscale, 3.0);
       EXPECT_EQ(i.rotation, 0.5);
       EXPECT_EQ(i.zscale, 4.0);
       EXPECT_EQ(i.column_count, 5);
       EXPECT_EQ(i.row_count, 6);
       EXPECT_EQ(i.column_spacing, 7.0);
       EXPECT_EQ(i.row_spacing, 8.0);
       EXPECT_EQ(i.extrusion, (Vec3{0, 0, -1}));
     }},
    // Polylines: the mesh counts in their order, from AC1006 on.
    {"AC1006PolylineCounts", VER_AC1006,
     [] { return EntityBytes(VER_AC1006, 19).options(0x1F0).u16(2).u16(3).u16(4).u16(5).u16(6); },
     [](EntityRef e) {
       const Polyline& p = as<Polyline>(e);
       EXPECT_EQ(p.m_count, 2);
       EXPECT_EQ(p.n_count, 3);
       EXPECT_EQ(p.m_smooth_density, 4);
       EXPECT_EQ(p.n_smooth_density, 5);
       EXPECT_EQ(p.smooth_type, 6);
     }},
    {"AC1004PolylineHasNoCounts", VER_AC1004,
     [] { return EntityBytes(VER_AC1004, 19).options(0x10).u16(2); },
     [](EntityRef e) { EXPECT_EQ(as<Polyline>(e).m_count, 0); }},
    // Block begins: the external reference before the name, from AC1009 on.
    {"AC1009BlockBeginXrefThenName", VER_AC1009,
     [] { return EntityBytes(VER_AC1009, 12).options(0x06).xy(1, 2).string("PATH").string("NAME"); },
     [](EntityRef e) {
       const BlockBegin& b = as<BlockBegin>(e);
       EXPECT_EQ(b.xref_path, "PATH");
       EXPECT_EQ(b.name, "NAME");
     }},
    {"AC1006BlockBeginHasNoXref", VER_AC1006,
     [] { return EntityBytes(VER_AC1006, 12).options(0x06).xy(1, 2).string("PATH"); },
     [](EntityRef e) { EXPECT_EQ(as<BlockBegin>(e).xref_path, ""); }},
};

class RecordLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RecordLayouts, GiveEachFieldItsValue) {
  const LayoutCase& c = GetParam();
  testing::DrawingBuilder b(c.version);
  b.add_entity(c.record());
  const testing::Bytes bytes = b.build();
  auto drawing = Drawing::open(std::span<const std::uint8_t>(bytes.data(), bytes.size()), c.name);
  ASSERT_TRUE(drawing) << drawing.error().message;
  Error error;
  int records = 0;
  for (const EntityRef e : drawing->entities(error)) {
    c.check(e);
    ++records;
  }
  EXPECT_EQ(records, 1);
  EXPECT_FALSE(error) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordLayouts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvel
