#include "testing/samples.h"

#include <cstring>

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

DrawingBuilder sample_drawing(std::int16_t version) {
  DrawingBuilder d(version);
  set_common_header(d.vars, version);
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
