#include "testing/samples.h"

#include <cstring>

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

DrawingBuilder sample_drawing(std::int16_t version) {
  DrawingBuilder d(version);
  set_common_header(d.vars, version);
  add_sample_tables(d, version);
  return d;
}

}  // namespace

std::vector<Sample> samples() {
  return {
      {"R25.DWG", sample_drawing(0)},  {"R26.DWG", sample_drawing(1)},  {"R9.DWG", sample_drawing(2)},
      {"R10.DWG", sample_drawing(3)}, {"R11.DWG", sample_drawing(4)},
  };
}

}  // namespace karvel::testing
