/*
 * Describes the drawing header as a compile-time table in which each row ties one Header member to
 * its value kind, the first version storing it, and its DXF codes. A consumer loops over
 * header_settings, compares a row's version with the drawing's, reaches the value through the
 * row's pointer to member, and uses the kind to decide what that value means. The rows hold no
 * values, so one table serves any number of Header objects. Being inline and constexpr, it is a
 * single constant object shared by all translation units, with its length deduced from the rows.
 */
#pragma once
// Every setting of the header as data: its name, what kind of value it is,
// the first version that stores it and how DXF names it. The conversion
// from the file, karvel-export's JSON and DXF headers and the check of its
// schema are made from this one table, so that a setting added here is in
// all of them, and one left out of any of them fails to compile or a test.
#include <cstdint>
#include <string_view>
#include <variant>

#include "karvel/geometry.h"
#include "karvel/header.h"

namespace karvel {

// Says what a value means, which its C++ type alone can't: real and angle are both double, while
// integer covers two widths. The numbering is close to the order of the alternatives in
// SettingMember but not equal to it. For instance angle is 3 while a double member has variant
// index 2, and integer is 4 while a std::int16_t member has index 3. So never cast a kind to a
// variant index or back.
enum class SettingKind : std::uint8_t {
  // The rows give group 10 for these, which is the code of the first coordinate only; by the DXF
  // convention Y and Z follow under 20 and 30. The view settings of this kind, viewctr, viewdir
  // and target, have no DXF header variable.
  point3,   // Vec3
  // Carries the same group 10 as point3 in the rows that have a DXF variable, so the group code
  // can't tell how many coordinates to expect; the kind must. LIMMIN, for example, has X under 10
  // and Y under 20 and no third value, whereas EXTMIN has three.
  point2,   // Vec2
  // Every row of this kind that has a DXF variable uses group 40 for it. In a DIMSTYLE record the
  // same values need codes of their own, from 40 to 48 and from 140 to 147, because there no
  // variable name stands before each value to tell them apart.
  real,     // double: a length, a scale or a plain number
  // Kept apart from real because the unit matters on output: DXF group 50 holds angles in degrees,
  // while the member is in radians. A stored value of about 1.5708 is thus 90 in DXF terms.
  // Marking such a setting as real would still compile, since both are double members. The rows of
  // this kind are snapang and angbase, and just angbase has a DXF variable.
  angle,    // double, in radians
  // Covers plain numbers, switches and also table indices. The rows celtype_index, clayer_index,
  // textstyle_index and dimstyle have DXF groups 6, 8, 7 and 2, which are text groups holding a
  // name, so the index has to be resolved to a name before it fits there. The usrtimer row is of
  // this kind too, although tdusrtimer is a timer. Code that prints through a std::int8_t member
  // should widen it first, as a C++ stream would write it as a character.
  integer,  // std::int16_t or std::int8_t
  // Since the bytes are in the drawing's code page, they need converting before they go into JSON,
  // which is Unicode. The DXF group is 1 in these rows except for ucsname, which has 2. In a
  // DIMSTYLE record they take the codes 3 to 7, so 5 is the text of dimblk there, but the handle
  // of handseed in the DXF header.
  text,     // std::string, in the drawing's code page
  // Has group 40 in its rows, tdcreate and tdupdate, just like a plain real, but the member is a
  // DateStamp and not a double. It must therefore be turned into a single number before it can be
  // written under that group.
  date,     // DateStamp
  // A kind separate from date because the member type differs, even though both take group 40 in
  // the DXF header. The rows are tdindwg and tdusrtimer.
  timer,    // Timer
  // Used by handseed alone, with group 5. DXF writes handles as hexadecimal text, so a value of
  // 255 stands there as FF; treating it as an integer setting would give the wrong digits as well
  // as too narrow a type.
  handle,   // std::uint64_t
};

// Where a setting lies in Header.
using SettingMember = std::variant<Vec3 Header::*, Vec2 Header::*, double Header::*, std::int16_t Header::*,
                                   std::int8_t Header::*, std::string Header::*, DateStamp Header::*,
                                   Timer Header::*, std::uint64_t Header::*>;

// An aggregate filled by position, so the order of its fields is the order of the columns in every
// row below. Moving or inserting a field means changing all rows, and the two neighbouring int
// groups can be swapped without a compile error. The names are views of string literals, which
// live as long as the program, so a row can be copied freely. Don't derive one name from the
// other: celtype_index goes with $CELTYPE and clayer_index with $CLAYER. Nor are the rows sorted
// by version: surfu, from AC1006, follows unitmode, from AC1009, so a loop must test each row
// instead of stopping at the first one too new.
struct HeaderSetting {
  // The name in the JSON export and the Python module: the DXF header
  // variable's in lower case without its $, or the Header member's.
  std::string_view name;
  // Has to agree with the type that member points to, and nothing in this struct ties the two
  // together: a row with kind text and a double member would compile. When adding a row, look up
  // the member's type in Header and then choose the kind, taking care between real and angle,
  // where the type is no help.
  SettingKind kind;
  // The first version whose header holds it; in earlier versions it is 0
  // (or empty text). Three depend on the level too: useri1 ... userr5 are
  // in AC1002 headers above level 104, mirrtext needs level 81 or above,
  // worldview a level above 159.
  Version since;
  // The variable of the DXF header that karvel-export writes it to
  // ("$INSBASE"), and its group code; empty and 0 for a setting that the
  // DXF header does not carry.
  std::string_view dxf_name;
  // Not a key: dozens of rows share 70 or 40, so a variable is identified by dxf_name and the
  // group only says how its value is coded. Where dxf_name is empty this is 0 in every row, but 0
  // is also a real DXF group code, the one that starts a record, so a writer should skip such a
  // row and not emit the number. The two group columns are independent: dimasz has 40 here and 41
  // in a DIMSTYLE record, and dimsho has 70 here and none there.
  int dxf_group;
  // Its group code in a DXF dimension style (DIMSTYLE) record, 0 for none.
  int dimstyle_group;
  // A pointer to member, not to a value: it needs a Header to be applied to, as in header.*pointer
  // inside std::visit, and it can read or, on a non-const Header, write. The row's &Header::name
  // picks the alternative by its exact type, which works because no type occurs twice in the
  // variant. A Header member of any other type, such as float, won't compile here until
  // SettingMember has an alternative for it, and each visitor must then handle that one too.
  SettingMember member;
};

// The settings, in the order of the JSON export's header.
inline constexpr HeaderSetting header_settings[] = {
    // name, kind, first version, DXF header variable and group, DIMSTYLE group, member
    {"insbase",         SettingKind::point3,  Version::ac1002, "$INSBASE",    10, 0,   &Header::insbase},
    {"extmin",          SettingKind::point3,  Version::ac1002, "$EXTMIN",     10, 0,   &Header::extmin},
    {"extmax",          SettingKind::point3,  Version::ac1002, "$EXTMAX",     10, 0,   &Header::extmax},
    {"limmin",          SettingKind::point2,  Version::ac1002, "$LIMMIN",     10, 0,   &Header::limmin},
    {"limmax",          SettingKind::point2,  Version::ac1002, "$LIMMAX",     10, 0,   &Header::limmax},
    {"viewctr",         SettingKind::point3,  Version::ac1002, {},            0,  0,   &Header::viewctr},
    {"viewsize",        SettingKind::real,    Version::ac1002, {},            0,  0,   &Header::viewsize},
    {"snapunit",        SettingKind::point2,  Version::ac1002, {},            0,  0,   &Header::snapunit},
    {"snapbase",        SettingKind::point2,  Version::ac1002, {},            0,  0,   &Header::snapbase},
    {"snapang",         SettingKind::angle,   Version::ac1002, {},            0,  0,   &Header::snapang},
    {"snapstyle",       SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::snapstyle},
    {"snapisopair",     SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::snapisopair},
    {"gridmode",        SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::gridmode},
    {"gridunit",        SettingKind::point2,  Version::ac1002, {},            0,  0,   &Header::gridunit},
    {"orthomode",       SettingKind::integer, Version::ac1002, "$ORTHOMODE",  70, 0,   &Header::orthomode},
    {"regenmode",       SettingKind::integer, Version::ac1002, "$REGENMODE",  70, 0,   &Header::regenmode},
    {"fillmode",        SettingKind::integer, Version::ac1002, "$FILLMODE",   70, 0,   &Header::fillmode},
    {"qtextmode",       SettingKind::integer, Version::ac1002, "$QTEXTMODE",  70, 0,   &Header::qtextmode},
    {"dragmode",        SettingKind::integer, Version::ac1002, "$DRAGMODE",   70, 0,   &Header::dragmode},
    {"ltscale",         SettingKind::real,    Version::ac1002, "$LTSCALE",    40, 0,   &Header::ltscale},
    {"textsize",        SettingKind::real,    Version::ac1002, "$TEXTSIZE",   40, 0,   &Header::textsize},
    {"lunits",          SettingKind::integer, Version::ac1002, "$LUNITS",     70, 0,   &Header::lunits},
    {"luprec",          SettingKind::integer, Version::ac1002, "$LUPREC",     70, 0,   &Header::luprec},
    {"axismode",        SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::axismode},
    {"axisunit",        SettingKind::point2,  Version::ac1002, {},            0,  0,   &Header::axisunit},
    {"sketchinc",       SettingKind::real,    Version::ac1002, "$SKETCHINC",  40, 0,   &Header::sketchinc},
    {"filletrad",       SettingKind::real,    Version::ac1002, "$FILLETRAD",  40, 0,   &Header::filletrad},
    {"aunits",          SettingKind::integer, Version::ac1002, "$AUNITS",     70, 0,   &Header::aunits},
    {"auprec",          SettingKind::integer, Version::ac1002, "$AUPREC",     70, 0,   &Header::auprec},
    {"osmode",          SettingKind::integer, Version::ac1002, "$OSMODE",     70, 0,   &Header::osmode},
    {"attmode",         SettingKind::integer, Version::ac1002, "$ATTMODE",    70, 0,   &Header::attmode},
    {"menu",            SettingKind::text,    Version::ac1002, "$MENU",       1,  0,   &Header::menu},
    {"elevation",       SettingKind::real,    Version::ac1002, "$ELEVATION",  40, 0,   &Header::elevation},
    {"thickness",       SettingKind::real,    Version::ac1002, "$THICKNESS",  40, 0,   &Header::thickness},
    {"viewdir",         SettingKind::point3,  Version::ac1002, {},            0,  0,   &Header::viewdir},
    {"blipmode",        SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::blipmode},
    {"coords",          SettingKind::integer, Version::ac1002, "$COORDS",     70, 0,   &Header::coords},
    {"cecolor",         SettingKind::integer, Version::ac1002, "$CECOLOR",    62, 0,   &Header::cecolor},
    {"celtype_index",   SettingKind::integer, Version::ac1002, "$CELTYPE",    6,  0,   &Header::celtype},
    {"clayer_index",    SettingKind::integer, Version::ac1002, "$CLAYER",     8,  0,   &Header::clayer_index},
    {"textstyle_index", SettingKind::integer, Version::ac1002, "$TEXTSTYLE",  7,  0,   &Header::textstyle_index},
    {"entity_count",    SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::entity_count},
    {"snapmode",        SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::snapmode},
    {"tracewid",        SettingKind::real,    Version::ac1002, "$TRACEWID",   40, 0,   &Header::tracewid},
    {"zoompercent",     SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::zoompercent},
    {"usrtimer",        SettingKind::integer, Version::ac1002, "$USRTIMER",   70, 0,   &Header::usrtimer},
    {"useri1",          SettingKind::integer, Version::ac1003, "$USERI1",     70, 0,   &Header::useri1},
    {"useri2",          SettingKind::integer, Version::ac1003, "$USERI2",     70, 0,   &Header::useri2},
    {"useri3",          SettingKind::integer, Version::ac1003, "$USERI3",     70, 0,   &Header::useri3},
    {"useri4",          SettingKind::integer, Version::ac1003, "$USERI4",     70, 0,   &Header::useri4},
    {"useri5",          SettingKind::integer, Version::ac1003, "$USERI5",     70, 0,   &Header::useri5},
    {"userr1",          SettingKind::real,    Version::ac1003, "$USERR1",     40, 0,   &Header::userr1},
    {"userr2",          SettingKind::real,    Version::ac1003, "$USERR2",     40, 0,   &Header::userr2},
    {"userr3",          SettingKind::real,    Version::ac1003, "$USERR3",     40, 0,   &Header::userr3},
    {"userr4",          SettingKind::real,    Version::ac1003, "$USERR4",     40, 0,   &Header::userr4},
    {"userr5",          SettingKind::real,    Version::ac1003, "$USERR5",     40, 0,   &Header::userr5},
    {"view_not_plan",   SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::view_not_plan},
    {"tdcreate",        SettingKind::date,    Version::ac1002, "$TDCREATE",   40, 0,   &Header::tdcreate},
    {"tdupdate",        SettingKind::date,    Version::ac1002, "$TDUPDATE",   40, 0,   &Header::tdupdate},
    {"tdindwg",         SettingKind::timer,   Version::ac1002, "$TDINDWG",    40, 0,   &Header::tdindwg},
    {"tdusrtimer",      SettingKind::timer,   Version::ac1002, "$TDUSRTIMER", 40, 0,   &Header::tdusrtimer},
    {"fastzoom",        SettingKind::integer, Version::ac1002, {},            0,  0,   &Header::fastzoom},
    {"skpoly",          SettingKind::integer, Version::ac1002, "$SKPOLY",     70, 0,   &Header::skpoly},
    {"angbase",         SettingKind::angle,   Version::ac1002, "$ANGBASE",    50, 0,   &Header::angbase},
    {"angdir",          SettingKind::integer, Version::ac1002, "$ANGDIR",     70, 0,   &Header::angdir},
    {"pdmode",          SettingKind::integer, Version::ac1002, "$PDMODE",     70, 0,   &Header::pdmode},
    {"pdsize",          SettingKind::real,    Version::ac1002, "$PDSIZE",     40, 0,   &Header::pdsize},
    {"plinewid",        SettingKind::real,    Version::ac1002, "$PLINEWID",   40, 0,   &Header::plinewid},
    {"limcheck",        SettingKind::integer, Version::ac1002, "$LIMCHECK",   70, 0,   &Header::limcheck},
    {"splinesegs",      SettingKind::integer, Version::ac1004, "$SPLINESEGS", 70, 0,   &Header::splinesegs},
    {"splframe",        SettingKind::integer, Version::ac1004, "$SPLFRAME",   70, 0,   &Header::splframe},
    {"attreq",          SettingKind::integer, Version::ac1004, "$ATTREQ",     70, 0,   &Header::attreq},
    {"attdia",          SettingKind::integer, Version::ac1004, "$ATTDIA",     70, 0,   &Header::attdia},
    {"chamfera",        SettingKind::real,    Version::ac1004, "$CHAMFERA",   40, 0,   &Header::chamfera},
    {"chamferb",        SettingKind::real,    Version::ac1004, "$CHAMFERB",   40, 0,   &Header::chamferb},
    {"mirrtext",        SettingKind::integer, Version::ac1004, "$MIRRTEXT",   70, 0,   &Header::mirrtext},
    {"ucsorg",          SettingKind::point3,  Version::ac1006, "$UCSORG",     10, 0,   &Header::ucsorg},
    {"ucsxdir",         SettingKind::point3,  Version::ac1006, "$UCSXDIR",    10, 0,   &Header::ucsxdir},
    {"ucsydir",         SettingKind::point3,  Version::ac1006, "$UCSYDIR",    10, 0,   &Header::ucsydir},
    {"target",          SettingKind::point3,  Version::ac1006, {},            0,  0,   &Header::target},
    {"lenslength",      SettingKind::real,    Version::ac1006, {},            0,  0,   &Header::lenslength},
    {"frontz",          SettingKind::real,    Version::ac1006, {},            0,  0,   &Header::frontz},
    {"backz",           SettingKind::real,    Version::ac1006, {},            0,  0,   &Header::backz},
    {"ucs_flag",        SettingKind::integer, Version::ac1006, {},            0,  0,   &Header::ucs_flag},
    {"ucsname",         SettingKind::text,    Version::ac1006, "$UCSNAME",    2,  0,   &Header::ucsname},
    {"handling",        SettingKind::integer, Version::ac1006, "$HANDLING",   70, 0,   &Header::handling},
    {"handseed",        SettingKind::handle,  Version::ac1006, "$HANDSEED",   5,  0,   &Header::handseed},
    {"worldview",       SettingKind::integer, Version::ac1009, "$WORLDVIEW",  70, 0,   &Header::worldview},
    {"unitmode",        SettingKind::integer, Version::ac1009, "$UNITMODE",   70, 0,   &Header::unitmode},
    {"surfu",           SettingKind::integer, Version::ac1006, "$SURFU",      70, 0,   &Header::surfu},
    {"surfv",           SettingKind::integer, Version::ac1006, "$SURFV",      70, 0,   &Header::surfv},
    {"surftype",        SettingKind::integer, Version::ac1006, "$SURFTYPE",   70, 0,   &Header::surftype},
    {"surftab1",        SettingKind::integer, Version::ac1006, "$SURFTAB1",   70, 0,   &Header::surftab1},
    {"surftab2",        SettingKind::integer, Version::ac1006, "$SURFTAB2",   70, 0,   &Header::surftab2},
    {"flatland",        SettingKind::integer, Version::ac1006, {},            0,  0,   &Header::flatland},
    {"splinetype",      SettingKind::integer, Version::ac1006, "$SPLINETYPE", 70, 0,   &Header::splinetype},
    {"ucsicon",         SettingKind::integer, Version::ac1006, {},            0,  0,   &Header::ucsicon},
    {"tilemode",        SettingKind::integer, Version::ac1009, "$TILEMODE",   70, 0,   &Header::tilemode},
    {"plimcheck",       SettingKind::integer, Version::ac1009, "$PLIMCHECK",  70, 0,   &Header::plimcheck},
    {"cvport",          SettingKind::integer, Version::ac1009, {},            0,  0,   &Header::cvport},
    {"maxactvp",        SettingKind::integer, Version::ac1009, "$MAXACTVP",   70, 0,   &Header::maxactvp},
    {"shadedge",        SettingKind::integer, Version::ac1009, "$SHADEDGE",   70, 0,   &Header::shadedge},
    {"shadedif",        SettingKind::integer, Version::ac1009, "$SHADEDIF",   70, 0,   &Header::shadedif},
    {"pextmin",         SettingKind::point3,  Version::ac1009, "$PEXTMIN",    10, 0,   &Header::pextmin},
    {"pextmax",         SettingKind::point3,  Version::ac1009, "$PEXTMAX",    10, 0,   &Header::pextmax},
    {"plimmin",         SettingKind::point2,  Version::ac1009, "$PLIMMIN",    10, 0,   &Header::plimmin},
    {"plimmax",         SettingKind::point2,  Version::ac1009, "$PLIMMAX",    10, 0,   &Header::plimmax},
    {"pelevation",      SettingKind::real,    Version::ac1009, "$PELEVATION", 40, 0,   &Header::pelevation},
    {"dimscale",        SettingKind::real,    Version::ac1002, "$DIMSCALE",   40, 40,  &Header::dimscale},
    {"dimasz",          SettingKind::real,    Version::ac1002, "$DIMASZ",     40, 41,  &Header::dimasz},
    {"dimexo",          SettingKind::real,    Version::ac1002, "$DIMEXO",     40, 42,  &Header::dimexo},
    {"dimdli",          SettingKind::real,    Version::ac1002, "$DIMDLI",     40, 43,  &Header::dimdli},
    {"dimexe",          SettingKind::real,    Version::ac1002, "$DIMEXE",     40, 44,  &Header::dimexe},
    {"dimtp",           SettingKind::real,    Version::ac1002, "$DIMTP",      40, 47,  &Header::dimtp},
    {"dimtm",           SettingKind::real,    Version::ac1002, "$DIMTM",      40, 48,  &Header::dimtm},
    {"dimtxt",          SettingKind::real,    Version::ac1002, "$DIMTXT",     40, 140, &Header::dimtxt},
    {"dimcen",          SettingKind::real,    Version::ac1002, "$DIMCEN",     40, 141, &Header::dimcen},
    {"dimtsz",          SettingKind::real,    Version::ac1002, "$DIMTSZ",     40, 142, &Header::dimtsz},
    {"dimrnd",          SettingKind::real,    Version::ac1002, "$DIMRND",     40, 45,  &Header::dimrnd},
    {"dimdle",          SettingKind::real,    Version::ac1002, "$DIMDLE",     40, 46,  &Header::dimdle},
    {"dimtol",          SettingKind::integer, Version::ac1002, "$DIMTOL",     70, 71,  &Header::dimtol},
    {"dimlim",          SettingKind::integer, Version::ac1002, "$DIMLIM",     70, 72,  &Header::dimlim},
    {"dimtih",          SettingKind::integer, Version::ac1002, "$DIMTIH",     70, 73,  &Header::dimtih},
    {"dimtoh",          SettingKind::integer, Version::ac1002, "$DIMTOH",     70, 74,  &Header::dimtoh},
    {"dimse1",          SettingKind::integer, Version::ac1002, "$DIMSE1",     70, 75,  &Header::dimse1},
    {"dimse2",          SettingKind::integer, Version::ac1002, "$DIMSE2",     70, 76,  &Header::dimse2},
    {"dimtad",          SettingKind::integer, Version::ac1002, "$DIMTAD",     70, 77,  &Header::dimtad},
    {"dimzin",          SettingKind::integer, Version::ac1002, "$DIMZIN",     70, 78,  &Header::dimzin},
    {"dimblk",          SettingKind::text,    Version::ac1002, "$DIMBLK",     1,  5,   &Header::dimblk},
    {"dimalt",          SettingKind::integer, Version::ac1003, "$DIMALT",     70, 170, &Header::dimalt},
    {"dimaltd",         SettingKind::integer, Version::ac1003, "$DIMALTD",    70, 171, &Header::dimaltd},
    {"dimsho",          SettingKind::integer, Version::ac1003, "$DIMSHO",     70, 0,   &Header::dimsho},
    {"dimaso",          SettingKind::integer, Version::ac1003, "$DIMASO",     70, 0,   &Header::dimaso},
    {"dimpost",         SettingKind::text,    Version::ac1003, "$DIMPOST",    1,  3,   &Header::dimpost},
    {"dimapost",        SettingKind::text,    Version::ac1003, "$DIMAPOST",   1,  4,   &Header::dimapost},
    {"dimaltf",         SettingKind::real,    Version::ac1003, "$DIMALTF",    40, 143, &Header::dimaltf},
    {"dimlfac",         SettingKind::real,    Version::ac1003, "$DIMLFAC",    40, 144, &Header::dimlfac},
    {"dimtofl",         SettingKind::integer, Version::ac1006, "$DIMTOFL",    70, 172, &Header::dimtofl},
    {"dimsah",          SettingKind::integer, Version::ac1006, "$DIMSAH",     70, 173, &Header::dimsah},
    {"dimtix",          SettingKind::integer, Version::ac1006, "$DIMTIX",     70, 174, &Header::dimtix},
    {"dimsoxd",         SettingKind::integer, Version::ac1006, "$DIMSOXD",    70, 175, &Header::dimsoxd},
    {"dimblk1",         SettingKind::text,    Version::ac1006, "$DIMBLK1",    1,  6,   &Header::dimblk1},
    {"dimblk2",         SettingKind::text,    Version::ac1006, "$DIMBLK2",    1,  7,   &Header::dimblk2},
    {"dimstyle",        SettingKind::integer, Version::ac1009, "$DIMSTYLE",   2,  0,   &Header::dimstyle},
    {"dimclrd",         SettingKind::integer, Version::ac1009, "$DIMCLRD",    70, 176, &Header::dimclrd},
    {"dimclre",         SettingKind::integer, Version::ac1009, "$DIMCLRE",    70, 177, &Header::dimclre},
    {"dimclrt",         SettingKind::integer, Version::ac1009, "$DIMCLRT",    70, 178, &Header::dimclrt},
    {"dimtfac",         SettingKind::real,    Version::ac1009, "$DIMTFAC",    40, 146, &Header::dimtfac},
    {"dimgap",          SettingKind::real,    Version::ac1009, "$DIMGAP",     40, 147, &Header::dimgap},
    {"dimtvp",          SettingKind::real,    Version::ac1006, "$DIMTVP",     40, 0,   &Header::dimtvp},
};

}  // namespace karvel
