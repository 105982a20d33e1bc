#include "testing/samples.h"

#include <cstring>

#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"

namespace karvel::testing {
namespace {

// Header values of a drawing as the drafting program saves a new one, with
// a few settings changed so that the reports have something to show.
void set_common_header(HeaderVariables& h, int version) {
  h.extmin = {1e20, 1e20, 1e20};
  h.extmax = {-1e20, -1e20, -1e20};
  h.limmax = {12.0, 9.0};
  h.viewctr = {6.0, 4.5, 0.0};
  h.viewsize = 9.0;
  h.snapunit = {1.0, 1.0};
  h.gridunit = {0.5, 0.5};
  h.gridmode = 1;
  h.regenmode = 1;
  h.fillmode = 1;
  h.dragmode = 2;
  h.ltscale = 1.0;
  h.textsize = 0.2;
  h.lunits = 2;
  h.luprec = 4;
  h.axisunit = {0.0, 0.0};
  h.sketchinc = 0.1;
  h.auprec = 0;
  h.osmode = 0;
  h.attmode = 1;
  std::strcpy(h.menu_name, "acad");
  h.dimscale = 1.0;
  h.dimasz = 0.18;
  h.dimexo = 0.0625;
  h.dimdli = 0.38;
  h.dimexe = 0.18;
  h.dimtxt = 0.18;
  h.dimcen = 0.09;
  h.dimtoh = 1;
  h.dimtih = 1;
  h.viewdir = {0.0, 0.0, 1.0};
  h.blipmode = 1;
  h.coords = 1;
  h.cecolor = 256;
  h.celtype = version >= 4 ? 32767 : 256;
  h.create_date = {2447893 + version * 400, 49512345};
  h.update_date = {2447893 + version * 400 + 31, 61200000};
  h.edit_time = {0, 3723004};
  h.user_timer = {2, 3723004};
  h.skpoly = 0;
  h.pdsize = 0.0;
  h.dimaltd = 2;
  h.dimaltf = 25.4;
  h.dimlfac = 1.0;
  h.splinesegs = 8;
  h.attreq = 1;
  h.mirrtext = 1;
  h.ucsxdir = {1.0, 0.0, 0.0};
  h.ucsydir = {0.0, 1.0, 0.0};
  h.lenslength = 50.0;
  h.handling = 0;
  h.surfu = 6;
  h.surfv = 6;
  h.surftype = 6;
  h.surftab1 = 6;
  h.surftab2 = 6;
  h.splinetype = 6;
  h.ucsicon = 1;
  h.dimstyle = -1;
  h.dimtfac = 1.0;
  h.shadedif = 70;
  h.shadedge = 3;
  h.tilemode = 1;
  h.cvport = 2;
  h.maxactvp = 16;
  h.dimgap = 0.09;
  h.plimmax = {12.0, 9.0};
}

// Symbol tables with a few entries of each kind, so that the listings
// have something to sort: an off layer, a layer on a purged linetype, a
// shape file beside the standard text style, and from AC1006 on a UCS and
// the viewports that the drafting program keeps.
void add_sample_tables(DrawingBuilder& d, std::int16_t v) {
  LinetypeValues continuous("CONTINUOUS");
  continuous.description = "Solid line";
  d.add_record(kLinetypeTable, linetype_record(v, continuous));
  LinetypeValues dashed("DASHED");
  dashed.description = "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __";
  dashed.pattern_length = 0.75;
  dashed.elements = {0.5, -0.25};
  d.add_record(kLinetypeTable, linetype_record(v, dashed));
  LinetypeValues dot("DOT", kPurged);
  dot.description = ". . . . . . . . . . . . . . . . . . . . . . . .";
  dot.pattern_length = 0.25;
  dot.elements = {0.0, -0.25};
  d.add_record(kLinetypeTable, linetype_record(v, dot));

  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(v, "WALLS", 1, 1));
  d.add_record(kLayerTable, layer_record(v, "HIDDEN_LINES", -3, 2));
  d.add_record(kLayerTable, layer_record(v, "Dimensions", 2, 0));

  StyleValues standard("STANDARD");
  standard.reals = {0.0, 1.0, 0.0, 0.2};
  standard.shape_name = "txt";
  d.add_record(kStyleTable, style_record(v, standard));
  StyleValues symbols("", 0x01);  // a shape file: no name, no second name
  symbols.reals = {0.0, 1.0, 0.0, 1.0};
  symbols.shape_name = "symbols";
  d.add_record(kStyleTable, style_record(v, symbols));

  ViewValues front("FRONT");
  front.reals = {4.5, 6.0, 4.5, 0.0};
  front.direction = {0.0, -1.0, 0.0};
  d.add_record(kViewTable, view_record(v, front));
  d.add_record(kViewTable, view_record(v, ViewValues("DETAIL")));

  if (v < 3) return;
  UcsValues plate("TOP_PLATE");
  plate.reals = {0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  d.add_record(kUcsTable, ucs_record(v, plate));
  VportValues active("*ACTIVE");
  active.reals[2] = 1.0;
  active.reals[3] = 1.0;
  d.add_record(kVportTable, vport_record(v, active));
  d.add_record(kVportTable, vport_record(v, VportValues("*ACTIVE", kPurged)));
}

// A block FRAME (a rectangle of four lines) and, in AC1009, an external
// reference PARTS whose block begin names the drawing it comes from.
void add_sample_blocks(DrawingBuilder& d, std::int16_t v) {
  const std::uint32_t frame = d.block_position();
  d.add_block_entity(block_begin_record(v, {0.0, 0.0}));
  const Point3 corners[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) d.add_block_entity(line_record(v, corners[i], corners[i + 1]));
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, "FRAME", frame));
  if (v < 4) return;
  const std::uint32_t parts = d.block_position();
  d.add_block_entity(EntityBytes(v, 12).options(0x0006).xy(0.0, 0.0).string("PARTS.DWG").string("PARTS"));
  d.add_block_entity(block_end_record(v));
  d.add_record(kBlockTable, block_record(v, "PARTS", parts, 0x04));
}

// One entity of each common kind: lines on two layers, a circle, an arc,
// a solid, a point, a text, a polyline with its vertices, a reference to
// the block FRAME and, from AC1003 on, a 3D face. The AC1009 circle
// carries extended data of an application.
void add_sample_entities(DrawingBuilder& d, std::int16_t v) {
  d.add_entity(line_record(v, {1.0, 1.0, 0.0}, {11.0, 1.0, 0.0}));
  EntityBytes wall(v, 1);
  wall.layer(1).color(1);
  if (v >= 3) wall.xyz(1.0, 8.0, 0.0).xyz(11.0, 8.0, 0.0);
  else wall.xy(1.0, 8.0).xy(11.0, 8.0);
  d.add_entity(wall);
  EntityBytes circle(v, 3);
  if (v >= 4) circle.xdata(xdata_string("KARVEL")).xdata(xdata_control(true)).xdata(xdata_word(70, 1)).xdata(xdata_control(false));
  d.add_entity(circle.xy(6.0, 4.5).f64(1.5));
  d.add_entity(EntityBytes(v, 8).xy(6.0, 4.5).f64(2.5).f64(0.0).f64(3.14159265358979));
  d.add_entity(EntityBytes(v, 11).xy(1.0, 2.0).xy(2.0, 2.0).xy(1.0, 3.0).xy(2.0, 3.0));
  EntityBytes point(v, 2);
  if (v >= 3) point.xyz(9.0, 2.0, 0.0);
  else point.xy(9.0, 2.0);
  d.add_entity(point);
  d.add_entity(text_record(v, {1.0, 7.0}, 0.2, "KARVEL SAMPLE"));
  // The sequence end holds the offset of its polyline.
  const std::int32_t polyline = d.main_position();
  d.add_entity(EntityBytes(v, 19).flags(0x80).options(0x0001).u8(1));
  for (const Point2& p : {Point2{3.0, 3.0}, Point2{5.0, 3.0}, Point2{4.0, 5.0}}) d.add_entity(EntityBytes(v, 20).xy(p.x, p.y));
  d.add_entity(EntityBytes(v, 17).u32(static_cast<std::uint32_t>(polyline)));
  d.add_entity(block_reference_record(v, 0, {8.0, 5.0}));
  if (v >= 1) {
    EntityBytes face(v, 22);
    for (const Point3& p : {Point3{7, 6, 0}, Point3{9, 6, 0}, Point3{9, 7, 1}, Point3{7, 7, 1}}) {
      face.xy(p.x, p.y);
      if (v >= 3 || p.z != 0.0) face.f64(p.z);
    }
    if (v < 3) face.options(0x000C);
    d.add_entity(face);
  }
}

DrawingBuilder sample_drawing(std::int16_t version, bool check_values = false) {
  DrawingBuilder d(version);
  d.write_check_values(check_values);
  set_common_header(d.vars, version);
  add_sample_tables(d, version);
  add_sample_entities(d, version);
  add_sample_blocks(d, version);
  return d;
}

}  // namespace

DrawingBuilder sample_with_check_values() { return sample_drawing(4, true); }

std::vector<Sample> samples() {
  return {
      {"R25.DWG", sample_drawing(0)},  {"R26.DWG", sample_drawing(1)},  {"R9.DWG", sample_drawing(2)},
      {"R10.DWG", sample_drawing(3)}, {"R11.DWG", sample_drawing(4)},
  };
}

}  // namespace karvel::testing
