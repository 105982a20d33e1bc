#pragma once
// The drawing variables of the drawing whose header was read last. Member
// names follow the DXF names of the variables where there is one. Variables
// that a version does not store stay 0 or empty text.
#include <cstdint>

namespace karvel::detail {

struct Point2 {
  double x = 0.0, y = 0.0;
};
struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
// A 3 x 3 matrix by rows.
struct Matrix3 {
  Point3 rows[3];
};

// A date stamp or a timer: days, then milliseconds.
struct DayTime {
  std::int32_t days = 0;
  std::int32_t msecs = 0;
};

struct HeaderVariables {
  // Group A, every version.
  Point3 insbase;
  // The number of entity records in the entity, block and extra sections,
  // erased ones included and jump records not. AC1006 and AC1009 drawings
  // hold 0.
  std::int16_t entity_count = 0;
  Point3 extmin, extmax;
  Point2 limmin, limmax;
  Point3 viewctr;
  double viewsize = 0.0;
  std::int16_t snapmode = 0;
  Point2 snapunit, snapbase;
  double snapang = 0.0;
  std::int16_t snapstyle = 0, snapisopair = 0, gridmode = 0;
  Point2 gridunit;
  std::int16_t orthomode = 0, regenmode = 0, fillmode = 0, qtextmode = 0, dragmode = 0;
  double ltscale = 0.0, textsize = 0.0;
  double tracewid = 0.0;
  std::int16_t clayer_index = 0;  // the current layer's record in the layer table, from 0
  std::int16_t lunits = 0, luprec = 0, axismode = 0;
  Point2 axisunit;
  double sketchinc = 0.0, filletrad = 0.0;
  std::int16_t aunits = 0, auprec = 0;
  std::int16_t textstyle_index = 0;  // the current text style's record in the style table, from 0
  std::int16_t osmode = 0, attmode = 0;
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
  // The view's rotation: world to view (its rows are the view's X and Y
  // axes and its direction, of length 1) and back, and 1 when the view is
  // not the plan view. AC1003 and AC1004 drawings keep them; AC1006 and
  // AC1009 drawings hold zeros (their views are viewport records).
  Matrix3 view_world_to_view, view_view_to_world;
  std::int16_t view_not_plan = 0;
  std::int16_t blipmode = 0;
  std::int8_t dimzin = 0;
  double dimrnd = 0.0, dimdle = 0.0;
  char dimblk[32] = {};  // 31 bytes in the file
  std::int16_t zoompercent = 0;  // circle zoom percent, 1 to 20000
  std::int16_t coords = 0, cecolor = 0, celtype = 0;
  DayTime create_date, update_date, edit_time, user_timer;
  std::int16_t usrtimer = 0;  // whether user_timer runs
  std::int16_t fastzoom = 0, skpoly = 0;
  double angbase = 0.0;
  std::int16_t angdir = 0, pdmode = 0;
  double pdsize = 0.0, plinewid = 0.0;

  // Group B, AC1003 and later, and AC1002 above level 104.
  std::int16_t useri1 = 0, useri2 = 0, useri3 = 0, useri4 = 0, useri5 = 0;
  double userr1 = 0.0, userr2 = 0.0, userr3 = 0.0, userr4 = 0.0, userr5 = 0.0;

  // Group C, AC1003 and later.
  std::int8_t dimalt = 0, dimaltd = 0, dimaso = 0, dimsho = 0;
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
  double dimtvp = 0.0;
  char ucsname[33] = {};
  std::int16_t handling = 0;
  // The handle the next entity gets, most significant byte first, as
  // entity handles are stored.
  std::uint8_t handseed[8] = {};
  std::int16_t surfu = 0, surfv = 0, surftype = 0, surftab1 = 0, surftab2 = 0;
  std::int16_t flatland = 0, splinetype = 0, ucsicon = 0;

  // Behind the descriptor of table 8, in headers stored with a level above
  // 159 (AC1009 drawings; real AC1006 drawings store 158 and end their
  // header before it).
  std::int16_t worldview = 0;

  // Group F, AC1009.
  std::int16_t dimstyle = 0;  // current dimension style number, -1 none
  std::int16_t dimclrd = 0, dimclre = 0, dimclrt = 0;
  std::int16_t shadedge = 0, shadedif = 0;
  std::int16_t unitmode = 0;
  double dimtfac = 0.0;
  std::int16_t tilemode = 0, plimcheck = 0, cvport = 0;
  Point3 pextmin, pextmax;
  Point2 plimmin, plimmax;
  std::int16_t maxactvp = 0;
  double dimgap = 0.0, pelevation = 0.0;
  // The last word of an AC1009 header: in real drawings the CRC-16
  // (reflected polynomial 0xA001, started at 0xC0C1) of every byte of the
  // file before it.
  std::uint16_t header_crc = 0;
};

}  // namespace karvel::detail
