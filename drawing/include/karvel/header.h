#pragma once
// The drawing's header: what it is (version, release) and the settings it
// was saved with. Lengths are in drawing units, angles in radians as the
// drawing stores them; a setting that the drawing's version does not store
// is 0 (or empty text).
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <optional>
#include <string>

#include "karvel/geometry.h"

namespace karvel {

enum class Version : std::uint8_t { ac1002, ac1003, ac1004, ac1006, ac1009 };

// "AC1002" ... "AC1009".
const char* version_text(Version version);
// "2.5", "2.6", "9", "10", "11 or 12": the release that wrote the version.
const char* release_name(Version version);

// A date and time of day on the calendar, as a date stamp holds it.
struct CalendarTime {
  int year = 0, month = 0, day = 0;  // month and day from 1
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// A date stamp as stored: a Julian day number and milliseconds since
// midnight. calendar() is empty for a day number before the Gregorian
// calendar's day 1 (a drawing that was never saved holds 0).
struct DateStamp {
  std::int32_t julian_day = 0;
  std::int32_t milliseconds = 0;
  std::optional<CalendarTime> calendar() const;
};

// A timer as stored: whole days and the milliseconds beyond them.
struct Timer {
  std::int32_t days = 0;
  std::int32_t milliseconds = 0;
  double total_seconds() const { return days * 86400.0 + milliseconds / 1000.0; }
};

// Where the sections and tables lie, as the header's directory says.
struct Sections {
  std::int64_t entity_start = 0, entity_end = 0;
  std::int64_t block_start = 0, block_size = 0;
  std::int64_t extra_start = 0, extra_size = 0;
};
struct TableDirectoryEntry {
  std::uint32_t record_count = 0;
  std::uint16_t record_size = 0;
  std::int64_t start = 0;
  // Where the descriptor itself lies in the header (its record size; the
  // count follows at +2, the start at +6); -1 when the header holds none.
  std::int64_t descriptor = -1;
};

// What the header says of the file beyond the sections and the seven
// tables (Drawing::layout()).
struct FileLayout {
  // The first byte behind the header, by version and level.
  std::int64_t header_end = 0;
  // AC1009: the table of application names, and two tables more that no
  // record type of the library stands for; empty in other versions.
  TableDirectoryEntry appid_table, table_9, table_10;
};

struct Header {
  Version version = Version::ac1009;
  std::uint16_t level = 0;  // decides which optional settings the header holds
  Sections sections;
  TableDirectoryEntry block_table, layer_table, style_table, linetype_table, view_table, ucs_table,
      vport_table;

  // Settings of every version; names as the DXF header variables.
  Vec3 insbase, extmin, extmax;
  Vec2 limmin, limmax;
  Vec3 viewctr;
  double viewsize = 0.0;
  Vec2 snapunit, snapbase;
  double snapang = 0.0;  // radians
  std::int16_t snapstyle = 0, snapisopair = 0, gridmode = 0;
  Vec2 gridunit;
  std::int16_t orthomode = 0, regenmode = 0, fillmode = 0, qtextmode = 0, dragmode = 0;
  double ltscale = 0.0, textsize = 0.0;
  std::int16_t lunits = 0, luprec = 0, axismode = 0;
  Vec2 axisunit;
  double sketchinc = 0.0, filletrad = 0.0;
  std::int16_t aunits = 0, auprec = 0, osmode = 0, attmode = 0;
  std::string menu;  // both parts of the menu name, joined
  double elevation = 0.0, thickness = 0.0;
  Vec3 viewdir;
  std::int16_t blipmode = 0, coords = 0;
  std::int16_t cecolor = 0;  // current colour: 0 BYBLOCK, 256 BYLAYER, else 1..255
  std::int16_t celtype = 0;  // current linetype, as stored (an index into the linetype table)
  std::int16_t clayer_index = 0;     // the current layer: an index into the layer table
  std::int16_t textstyle_index = 0;  // the current text style: an index into the style table
  std::int16_t entity_count = 0;     // AC1003: the entity records of all sections; 0 in AC1006 and AC1009
  std::int16_t snapmode = 0;
  double tracewid = 0.0;
  std::int16_t zoompercent = 0;  // circle zoom percent (VIEWRES), 1 to 20000
  std::int16_t usrtimer = 0;     // whether the user timer runs
  std::int16_t useri1 = 0, useri2 = 0, useri3 = 0, useri4 = 0, useri5 = 0;  // AC1003 and later
  double userr1 = 0.0, userr2 = 0.0, userr3 = 0.0, userr4 = 0.0, userr5 = 0.0;
  std::int16_t view_not_plan = 0;  // AC1003 and AC1004: the view is not a plan view
  DateStamp tdcreate, tdupdate;
  Timer tdindwg, tdusrtimer;
  std::int16_t fastzoom = 0, skpoly = 0;
  double angbase = 0.0;  // radians
  std::int16_t angdir = 0, pdmode = 0;
  double pdsize = 0.0, plinewid = 0.0;
  std::int16_t limcheck = 0;

  // AC1004 and later.
  std::int16_t splinesegs = 0, splframe = 0, attreq = 0, attdia = 0;
  double chamfera = 0.0, chamferb = 0.0;
  std::int16_t mirrtext = 0;

  // AC1006 and AC1009.
  Vec3 ucsorg, ucsxdir, ucsydir, target;
  double lenslength = 0.0, frontz = 0.0, backz = 0.0;
  std::int16_t ucs_flag = 0;
  std::string ucsname;
  std::int16_t handling = 0;
  std::uint64_t handseed = 0;  // the next handle
  std::int16_t worldview = 0;  // AC1009 above level 159
  std::int16_t unitmode = 0;   // AC1009
  std::int16_t surfu = 0, surfv = 0, surftype = 0, surftab1 = 0, surftab2 = 0;
  std::int16_t flatland = 0, splinetype = 0, ucsicon = 0;

  // AC1009.
  std::int16_t tilemode = 0, plimcheck = 0, cvport = 0, maxactvp = 0;
  std::int16_t shadedge = 0, shadedif = 0;
  Vec3 pextmin, pextmax;
  Vec2 plimmin, plimmax;
  double pelevation = 0.0;

  // Dimensioning settings.
  double dimscale = 0.0, dimasz = 0.0, dimexo = 0.0, dimdli = 0.0, dimexe = 0.0, dimtp = 0.0, dimtm = 0.0;
  double dimtxt = 0.0, dimcen = 0.0, dimtsz = 0.0, dimrnd = 0.0, dimdle = 0.0;
  std::int8_t dimtol = 0, dimlim = 0, dimtih = 0, dimtoh = 0, dimse1 = 0, dimse2 = 0, dimtad = 0, dimzin = 0;
  std::string dimblk;
  std::int8_t dimalt = 0, dimaltd = 0, dimsho = 0, dimaso = 0;  // AC1003 and later
  std::string dimpost, dimapost;                    // AC1003 and later
  double dimaltf = 0.0, dimlfac = 0.0;              // AC1003 and later
  std::int8_t dimtofl = 0, dimsah = 0, dimtix = 0, dimsoxd = 0;  // AC1006 and later
  std::string dimblk1, dimblk2;                                  // AC1006 and later
  std::int16_t dimstyle = 0;  // AC1009: the current dimension style, -1 none
  std::int16_t dimclrd = 0, dimclre = 0, dimclrt = 0;
  double dimtfac = 0.0, dimgap = 0.0;
  double dimtvp = 0.0;  // AC1006 and later
};

}  // namespace karvel
