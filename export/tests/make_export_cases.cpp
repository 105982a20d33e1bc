// Writes the drawings of the export checks into a folder, NAME.DWG each:
// one per irregularity that the exports must carry through whole or
// leave out with a word (check_export_cases.py holds each to what it
// expects), and one whose texts and names carry code-page bytes.
//   make_export_cases FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/started_drawing.h"
#include "testing/table_bytes.h"

namespace {

using namespace karvel::testing;
constexpr std::int16_t kVersion = 4;  // AC1009

struct ExportCase {
  const char* name;
  DrawingBuilder drawing;
};

// A started drawing with a line.
DrawingBuilder started() {
  DrawingBuilder d = started_drawing(kVersion);
  d.add_entity(line_record(kVersion, {0, 0, 0}, {10, 10, 0}));
  return d;
}

Bytes attribute_definition(double x, const std::string& tag, const std::string& value = "") {
  return EntityBytes(kVersion, 15).xy(x, 0).f64(0.2).string(value).string("Value?").string(tag).u8(0);
}
Bytes attribute(double x, const std::string& tag, const std::string& value) {
  return EntityBytes(kVersion, 16).xy(x, 0).f64(0.2).string(value).string(tag).u8(0);
}
// An insert whose attributes follow (flags 0x80).
Bytes attributed_insert(std::uint16_t block, double x) {
  return EntityBytes(kVersion, 14).flags(0x80).u16(block).xy(x, 5);
}
Bytes sequence_end(std::int32_t owner) { return EntityBytes(kVersion, 17).u32(static_cast<std::uint32_t>(owner)); }
Bytes polyline(std::uint8_t flags) { return EntityBytes(kVersion, 19).flags(0x80).options(0x0001).u8(flags); }
Bytes vertex(double x, double y) { return EntityBytes(kVersion, 20).xy(x, y); }
Bytes vertex(double x, double y, std::uint8_t flags) { return EntityBytes(kVersion, 20).options(0x0008).xy(x, y).u8(flags); }

// A block of one line and an attribute definition, TAG.
void add_tagged_block(DrawingBuilder& d, const std::string& name) {
  const std::uint32_t at = d.block_position();
  d.add_block_entity(block_begin_record(kVersion, {0, 0}));
  d.add_block_entity(line_record(kVersion, {0, 0, 0}, {1, 0, 0}));
  d.add_block_entity(attribute_definition(0, "TAG"));
  d.add_block_entity(block_end_record(kVersion));
  d.add_record(kBlockTable, block_record(kVersion, name, at));
}

// Texts, an attribute value, layer and block names in code page 437:
// é ° £ (in 1252 too), π (not in 1252: \U+03C0), ä ü ö, and a layer
// named with Φ, which 1252 lacks (a name takes '_' for it).
ExportCase codepage_texts() {
  DrawingBuilder d = started();
  d.add_record(kLayerTable, layer_record(kVersion, "MAUER\x84", 1, 0));
  d.add_record(kLayerTable, layer_record(kVersion, "\xE8-LAYER", 2, 0));
  add_tagged_block(d, "T\x81R");
  d.add_entity(EntityBytes(kVersion, 7).layer(1).xy(1, 1).f64(0.2).string("\x82\xF8\x9C \xE3 r=5"));
  d.add_entity(EntityBytes(kVersion, 7).layer(2).xy(1, 2).f64(0.2).string("plain"));
  const std::int32_t insert = d.main_position();
  d.add_entity(attributed_insert(0, 3));
  d.add_entity(attribute(3, "TAG", "\x94L \xE3"));
  d.add_entity(sequence_end(insert));
  return {"codepage_texts", std::move(d)};
}

// An attribute definition between an insert's attributes: both
// attributes stay the insert's, the definition follows it.
ExportCase attdef_among_attribs() {
  DrawingBuilder d = started();
  add_tagged_block(d, "PLATE");
  const std::int32_t insert = d.main_position();
  d.add_entity(attributed_insert(0, 3));
  d.add_entity(attribute(3, "TAG", "first"));
  d.add_entity(attribute_definition(3, "LOOSE", "defined"));
  d.add_entity(attribute(3, "TAG2", "second"));
  d.add_entity(sequence_end(insert));
  return {"attdef_among_attribs", std::move(d)};
}

// Erased records inside sequences change nothing: a line and a sequence
// end among a polyline's vertices, a line among an insert's attributes.
ExportCase erased_in_sequence() {
  DrawingBuilder d = started();
  add_tagged_block(d, "PLATE");
  const std::int32_t owner = d.main_position();
  d.add_entity(polyline(0));
  d.add_entity(vertex(0, 0));
  d.add_entity(EntityBytes(kVersion, 1).deleted().xy(0, 0).xy(1, 1));
  d.add_entity(vertex(1, 0));
  d.add_entity(EntityBytes(kVersion, 17).deleted().u32(static_cast<std::uint32_t>(owner)));
  d.add_entity(vertex(1, 1));
  d.add_entity(sequence_end(owner));
  const std::int32_t insert = d.main_position();
  d.add_entity(attributed_insert(0, 3));
  d.add_entity(attribute(3, "TAG", "first"));
  d.add_entity(EntityBytes(kVersion, 1).deleted().xy(0, 0).xy(1, 1));
  d.add_entity(attribute(3, "TAG2", "second"));
  d.add_entity(sequence_end(insert));
  return {"erased_in_sequence", std::move(d)};
}

// An attribute and a vertex with no owner: JSON keeps them, marked; DXF
// cannot, and says so on standard error.
ExportCase orphans() {
  DrawingBuilder d = started();
  d.add_entity(attribute(3, "TAG", "lost"));
  d.add_entity(vertex(2, 2));
  d.add_entity(line_record(kVersion, {0, 0, 0}, {1, 1, 0}));
  return {"orphans", std::move(d)};
}

// A dimension whose block index names no block.
ExportCase dimension_without_block() {
  DrawingBuilder d = started();
  d.add_entity(EntityBytes(kVersion, 23).options(0x0002).u16(99).xyz(0, 0, 0).xy(5, 1).u8(0));
  return {"dimension_without_block", std::move(d)};
}

// A paper-space viewport without its view data.
ExportCase viewport_without_view_data() {
  DrawingBuilder d = started();
  d.add_entity(EntityBytes(kVersion, 24).extra_word(1).xy(6, 4).f64(0).f64(12).f64(8).u16(2));
  return {"viewport_without_view_data", std::move(d)};
}

// A purged *ACTIVE viewport before the live one, and a purged view.
ExportCase purged_table_entries() {
  DrawingBuilder d = started();
  VportValues purged("*ACTIVE", kPurged);
  purged.reals[2] = 0.5;
  d.add_record(kVportTable, vport_record(kVersion, purged));
  VportValues active("*ACTIVE");
  active.reals[2] = 1.0;
  active.reals[3] = 1.0;
  d.add_record(kVportTable, vport_record(kVersion, active));
  d.add_record(kViewTable, view_record(kVersion, ViewValues("GONE", kPurged)));
  d.add_record(kViewTable, view_record(kVersion, ViewValues("KEPT")));
  return {"purged_table_entries", std::move(d)};
}

// Handles kept: the drawing keeps them, and two records share one.
ExportCase handles() {
  DrawingBuilder d(kVersion);
  d.vars.handling = 1;
  d.vars.handseed[7] = 0x40;
  d.add_record(kLayerTable, layer_record(kVersion, "0", 7, 0));
  d.add_entity(EntityBytes(kVersion, 1).handle({0x2A}).xy(0, 0).xy(1, 1));
  d.add_entity(EntityBytes(kVersion, 1).handle({0x2B}).xy(0, 1).xy(1, 2));
  d.add_entity(EntityBytes(kVersion, 1).handle({0x2A}).xy(0, 2).xy(1, 3));
  return {"handles", std::move(d)};
}

// An insert that announces attributes and has none.
ExportCase attributes_announced_none_follow() {
  DrawingBuilder d = started();
  add_tagged_block(d, "PLATE");
  const std::int32_t insert = d.main_position();
  d.add_entity(attributed_insert(0, 3));
  d.add_entity(sequence_end(insert));
  return {"attributes_announced_none_follow", std::move(d)};
}

// 16-bit groups beyond their range: an insert of 40000 columns.
ExportCase group_out_of_range() {
  DrawingBuilder d = started();
  add_tagged_block(d, "PLATE");
  d.add_entity(EntityBytes(kVersion, 14).options(0x0010).u16(0).xy(0, 0).u16(40000));
  return {"group_out_of_range", std::move(d)};
}

// Blocks A and B insert each other, and B itself; model space inserts A.
ExportCase insert_cycle() {
  DrawingBuilder d = started();
  const std::uint32_t a = d.block_position();
  d.add_block_entity(block_begin_record(kVersion, {0, 0}));
  d.add_block_entity(line_record(kVersion, {0, 0, 0}, {1, 0, 0}));
  d.add_block_entity(block_reference_record(kVersion, 1, {2, 0}));
  d.add_block_entity(block_end_record(kVersion));
  const std::uint32_t b = d.block_position();
  d.add_block_entity(block_begin_record(kVersion, {0, 0}));
  d.add_block_entity(line_record(kVersion, {0, 0, 0}, {0, 1, 0}));
  d.add_block_entity(block_reference_record(kVersion, 0, {0, 2}));
  d.add_block_entity(block_reference_record(kVersion, 1, {0, 4}));
  d.add_block_entity(block_end_record(kVersion));
  d.add_record(kBlockTable, block_record(kVersion, "A", a));
  d.add_record(kBlockTable, block_record(kVersion, "B", b));
  d.add_entity(block_reference_record(kVersion, 0, {5, 5}));
  return {"insert_cycle", std::move(d)};
}

// Vertex flags that contradict their polyline: a 2D polyline's vertex
// marked as a mesh's, a 3D polyline's vertex without its 32.
ExportCase vertex_flags() {
  DrawingBuilder d = started();
  std::int32_t owner = d.main_position();
  d.add_entity(polyline(0));
  d.add_entity(vertex(0, 0, 64));
  d.add_entity(vertex(1, 0, 32 | 1));
  d.add_entity(sequence_end(owner));
  owner = d.main_position();
  d.add_entity(polyline(8));
  d.add_entity(vertex(0, 0, 0));
  d.add_entity(vertex(1, 1, 32));
  d.add_entity(sequence_end(owner));
  return {"vertex_flags", std::move(d)};
}

// A polyface mesh whose counts disagree with its vertices and faces, and
// polylines of one vertex and of none.
ExportCase polyline_counts() {
  DrawingBuilder d = started();
  std::int32_t owner = d.main_position();
  d.add_entity(EntityBytes(kVersion, 19).flags(0x80).options(0x0031).u8(64).u16(5).u16(3));
  d.add_entity(vertex(0, 0, 192));
  d.add_entity(vertex(1, 0, 192));
  d.add_entity(vertex(0, 1, 192));
  d.add_entity(EntityBytes(kVersion, 20).options(0x4000 | 0x0008 | 0x0020 | 0x0040 | 0x0080).u8(128).u16(1).u16(2).u16(3));
  d.add_entity(sequence_end(owner));
  owner = d.main_position();
  d.add_entity(polyline(0));
  d.add_entity(vertex(4, 4));
  d.add_entity(sequence_end(owner));
  owner = d.main_position();
  d.add_entity(polyline(1));
  d.add_entity(sequence_end(owner));
  return {"polyline_counts", std::move(d)};
}

// Angles whose degrees do not give the stored radians back (pi/3 prints
// as 59.99999999999999 degrees) and binary extended data that no code page
// decodes.
ExportCase lossless_numbers() {
  DrawingBuilder d = started();
  const double third = 1.0471975511965976;  // pi/3
  d.add_entity(EntityBytes(kVersion, 8).xy(1, 1).f64(2).f64(third).f64(3.6651914291880923));  // 7pi/6
  d.add_entity(EntityBytes(kVersion, 7).options(0x0001).xy(0, 0).f64(0.2).string("turned").f64(third));
  d.add_entity(EntityBytes(kVersion, 1)
                   .xdata(xdata_word(1, 0))
                   .xdata(xdata_chunk(Bytes{0x00, 0xFF, 0x82, 0x41}))
                   .xy(0, 0)
                   .f64(0)
                   .xy(1, 1)
                   .f64(0));
  return {"lossless_numbers", std::move(d)};
}

// Records whose bodies end before their fields: the fields they lack are
// null in JSON (zero in DXF, which has no null).
ExportCase short_records() {
  DrawingBuilder d = started();
  d.add_entity(EntityBytes(kVersion, 1).xyz(1, 2, 3));                      // a line without its end
  d.add_entity(EntityBytes(kVersion, 8).xy(1, 1).f64(2).f64(0.5));          // an arc without its end angle
  d.add_entity(EntityBytes(kVersion, 7).xy(1, 1).f64(0.2).u16(9).raw({'c', 'u', 't'}));  // a text cut inside it
  d.add_entity(EntityBytes(kVersion, 14).options(4).u16(0).xy(4, 4));      // an insert without its rotation
  return {"short_records", std::move(d)};
}

// Table records shorter than their tables' fields: the fields they lack
// are null in JSON (what was read, in the DXF).
ExportCase short_table_records() {
  DrawingBuilder d = started();
  d.set_record_size(kLayerTable, 37);  // the colour, not the linetype
  ViewValues view("TOP");
  view.reals[0] = 10.0;
  view.reals[3] = 12.0;
  d.add_record(kViewTable, view_record(kVersion, view));
  d.set_record_size(kViewTable, 35 + 56);  // up to the direction
  return {"short_table_records", std::move(d)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_export_cases FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<ExportCase> cases;
  cases.push_back(codepage_texts());
  cases.push_back(attdef_among_attribs());
  cases.push_back(erased_in_sequence());
  cases.push_back(orphans());
  cases.push_back(dimension_without_block());
  cases.push_back(viewport_without_view_data());
  cases.push_back(purged_table_entries());
  cases.push_back(handles());
  cases.push_back(attributes_announced_none_follow());
  cases.push_back(group_out_of_range());
  cases.push_back(insert_cycle());
  cases.push_back(vertex_flags());
  cases.push_back(polyline_counts());
  cases.push_back(lossless_numbers());
  cases.push_back(short_records());
  cases.push_back(short_table_records());
  for (const ExportCase& c : cases)
    if (!c.drawing.write_to(folder + "/" + c.name + ".DWG")) {
      std::fprintf(stderr, "make_export_cases: cannot write %s/%s.DWG\n", folder.c_str(), c.name);
      return 1;
    }
  return 0;
}
