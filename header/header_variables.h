#pragma once
// The drawing variables of the drawing whose header was read last. Member
// names follow the DXF names of the variables where there is one. Variables
// that a version does not store stay 0 or empty text.
#include <cstdint>

namespace karvel {

struct Point2 {
  double x = 0.0, y = 0.0;
};
struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A date stamp or a timer: days, then milliseconds.
struct DayTime {
  std::int32_t days = 0;
  std::int32_t msecs = 0;
};

struct HeaderVariables {
  // Group A, every version.
  Point3 insbase;
  Point3 extmin, extmax;
  Point2 limmin, limmax;
  Point3 viewctr;
  double viewsize = 0.0;
  Point2 snapunit, snapbase;
  double snapang = 0.0;
  std::int16_t snapstyle = 0, snapisopair = 0, gridmode = 0;
  Point2 gridunit;
  std::int16_t orthomode = 0, regenmode = 0, fillmode = 0, qtextmode = 0, dragmode = 0;
  double ltscale = 0.0, textsize = 0.0;
  std::int16_t lunits = 0, luprec = 0, axismode = 0;
  Point2 axisunit;
  double sketchinc = 0.0, filletrad = 0.0;
  std::int16_t aunits = 0, auprec = 0, osmode = 0, attmode = 0;
  char menu_name[16] = {};  // 15 bytes in the file, kept NUL-terminated
  double dimscale = 0.0, dimasz = 0.0, dimexo = 0.0, dimdli = 0.0, dimexe = 0.0;
  double dimtp = 0.0, dimtm = 0.0, dimtxt = 0.0, dimcen = 0.0, dimtsz = 0.0;
  std::int8_t dimtol = 0, dimlim = 0, dimtih = 0, dimtoh = 0, dimse1 = 0, dimse2 = 0, dimtad = 0;
  std::int16_t limcheck = 0;
  char menu_name_ext[46] = {};  // 45 bytes in the file
  double elevation = 0.0, thickness = 0.0;
  // The three reals behind thickness: real drawings hold their view
  // direction there.
  Point3 viewdir;
  std::int16_t blipmode = 0;
  std::int8_t dimzin = 0;
  double dimrnd = 0.0, dimdle = 0.0;
  char dimblk[32] = {};  // 31 bytes in the file
  std::int16_t coords = 0, cecolor = 0, celtype = 0;
  DayTime create_date, update_date, edit_time, user_timer;
  std::int16_t fastzoom = 0, skpoly = 0;
  double angbase = 0.0;
  std::int16_t angdir = 0, pdmode = 0;
  double pdsize = 0.0, plinewid = 0.0;

  // Group C, AC1003 and later.
  std::int8_t dimalt = 0, dimaltd = 0, dimsho = 0;
  char dimpost[17] = {}, dimapost[17] = {};  // 16 bytes each in the file
  double dimaltf = 0.0, dimlfac = 0.0;

  // Groups D and D2, AC1004 and later.
  std::int16_t splinesegs = 0, splframe = 0, attreq = 0, attdia = 0;
  double chamfera = 0.0, chamferb = 0.0;
  std::int16_t mirrtext = 0;  // always 0 or 1 after the read

  // Group E, AC1006 and AC1009.
  Point3 ucsorg, ucsxdir, ucsydir, target;
  double lenslength = 0.0, frontz = 0.0, backz = 0.0;
  std::int16_t ucs_flag = 0;
  std::int8_t dimtofl = 0;
  char dimblk1[33] = {}, dimblk2[33] = {};  // 32 bytes each in the file
  std::int8_t dimsah = 0, dimtix = 0, dimsoxd = 0;
  char ucsname[33] = {};
  std::int16_t handling = 0;
  std::int16_t surfu = 0, surfv = 0, surftype = 0, surftab1 = 0, surftab2 = 0;
  std::int16_t flatland = 0, splinetype = 0, ucsicon = 0;

  // Group F, AC1009.
  std::int16_t dimstyle = 0;  // current dimension style number, -1 none
  std::int16_t dimclrd = 0, dimclre = 0, dimclrt = 0;
  std::int16_t shadedge = 0, shadedif = 0;
  double dimtfac = 0.0;
  std::int16_t tilemode = 0, plimcheck = 0, cvport = 0;
  Point3 pextmin, pextmax;
  Point2 plimmin, plimmax;
  std::int16_t maxactvp = 0;
  double dimgap = 0.0, pelevation = 0.0;
};

}  // namespace karvel
