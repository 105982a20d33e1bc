/*
 * Pairs the name of each header setting with a way to read it out of a HeaderVariables. Most
 * entries are pointers to members, which yield the stored field as it is; the rest are pointers to
 * small functions, for settings that have to be built: texts, the joined menu name and the handle
 * number. Both sorts fit in one variant, so code that walks the table visits the variant and
 * either applies the member pointer to a HeaderVariables or calls the function with it. The table
 * holds no header data and nothing here changes state, so one constant table serves every drawing.
 */
#pragma once
// Where each header setting comes from in the reader's header variables:
// one entry per entry of header_settings (<karvel/header_settings.h>), in
// its order and under its name, which the conversion checks as it is
// compiled. Not installed.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "drawing/field_values.h"
#include "format/header_variables.h"

namespace karvel::detail {

// The fixed text fields as strings.
template <auto Field>
std::string text_of(const HeaderVariables& h) {
  // The member is a template argument rather than a function argument, so each field gets its own
  // plain function with the exact signature the variant's string alternative takes. As Field is
  // auto, text fields of different types can share this template, provided text() accepts them.
  return text(h.*Field);
}
// Both parts of the menu name, joined.
inline std::string menu(const HeaderVariables& h) { return text(h.menu_name) + text(h.menu_name_ext); }
// The next handle's bytes, most significant first, as one number.
inline std::uint64_t handseed(const HeaderVariables& h) {
  // Starting from zero means leading zero bytes add nothing, and a field of zeros gives 0. The 64
  // bits have room for eight bytes; with more, the earliest ones would be shifted out at the top.
  std::uint64_t value = 0;
  // Each step moves what was gathered so far up by eight bits and puts the next byte in the freed
  // low bits. Bytes ending in 01 2F after zeros give 0x1, then 0x100 | 0x2F = 0x12F, which is 303.
  // The byte is unsigned, so a value of 0x80 or more does not spread ones into the higher bits.
  // Working by shifts instead of copying memory gives the same number whatever the byte order of
  // the machine.
  for (std::uint8_t byte : h.handseed) value = (value << 8) | byte;
  // The return type has to stay exactly std::uint64_t: a pointer to a function returning another
  // integer type would not convert to the variant's last alternative.
  return value;
}

using ReaderField =
    std::variant<Point3 HeaderVariables::*, Point2 HeaderVariables::*, double HeaderVariables::*,
                 std::int16_t HeaderVariables::*, std::int8_t HeaderVariables::*, DayTime HeaderVariables::*,
                 std::string (*)(const HeaderVariables&), std::uint64_t (*)(const HeaderVariables&)>;

// One row of the table: it says how to reach a value and never holds one. It stays a plain
// aggregate of a view and a variant of pointers, which is what lets the rows be written as brace
// pairs and the whole table be a compile-time constant.
struct SettingSource {
  // A view of a string literal, so nothing is owned or copied. It is the setting's name, which
  // need not be the member's: "tdcreate" reads create_date, "celtype_index" reads celtype and
  // "tdindwg" reads edit_time.
  std::string_view name;
  // The type of the pointer given picks the alternative. Pointers to members do not convert
  // between field types, so a member of a type not listed in ReaderField fails to compile; it
  // needs a new alternative there, and code that visits the variant must handle it. A row written
  // without this part would still compile and hold a null Point3 member pointer, which must not be
  // applied.
  ReaderField field;
};

// Position matters as well as name: "limmin" is at index 3, and a row added before it here but not
// in header_settings would push it to 4, out of step with its partner. So add, move or remove a
// row in both lists together. The compiler rejects a member of an unlisted type, but types cannot
// tell two members of the same type apart, so check by eye that a row such as "userr1" points at
// its own member. Being inline, the table is one object shared by every source file that includes
// it.
inline constexpr SettingSource header_setting_sources[] = {
    {"insbase",         &HeaderVariables::insbase},
    {"extmin",          &HeaderVariables::extmin},
    {"extmax",          &HeaderVariables::extmax},
    {"limmin",          &HeaderVariables::limmin},
    {"limmax",          &HeaderVariables::limmax},
    {"viewctr",         &HeaderVariables::viewctr},
    {"viewsize",        &HeaderVariables::viewsize},
    {"snapunit",        &HeaderVariables::snapunit},
    {"snapbase",        &HeaderVariables::snapbase},
    {"snapang",         &HeaderVariables::snapang},
    {"snapstyle",       &HeaderVariables::snapstyle},
    {"snapisopair",     &HeaderVariables::snapisopair},
    {"gridmode",        &HeaderVariables::gridmode},
    {"gridunit",        &HeaderVariables::gridunit},
    {"orthomode",       &HeaderVariables::orthomode},
    {"regenmode",       &HeaderVariables::regenmode},
    {"fillmode",        &HeaderVariables::fillmode},
    {"qtextmode",       &HeaderVariables::qtextmode},
    {"dragmode",        &HeaderVariables::dragmode},
    {"ltscale",         &HeaderVariables::ltscale},
    {"textsize",        &HeaderVariables::textsize},
    {"lunits",          &HeaderVariables::lunits},
    {"luprec",          &HeaderVariables::luprec},
    {"axismode",        &HeaderVariables::axismode},
    {"axisunit",        &HeaderVariables::axisunit},
    {"sketchinc",       &HeaderVariables::sketchinc},
    {"filletrad",       &HeaderVariables::filletrad},
    {"aunits",          &HeaderVariables::aunits},
    {"auprec",          &HeaderVariables::auprec},
    {"osmode",          &HeaderVariables::osmode},
    {"attmode",         &HeaderVariables::attmode},
    {"menu",            &menu},
    {"elevation",       &HeaderVariables::elevation},
    {"thickness",       &HeaderVariables::thickness},
    {"viewdir",         &HeaderVariables::viewdir},
    {"blipmode",        &HeaderVariables::blipmode},
    {"coords",          &HeaderVariables::coords},
    {"cecolor",         &HeaderVariables::cecolor},
    {"celtype_index",   &HeaderVariables::celtype},
    {"clayer_index",    &HeaderVariables::clayer_index},
    {"textstyle_index", &HeaderVariables::textstyle_index},
    {"entity_count",    &HeaderVariables::entity_count},
    {"snapmode",        &HeaderVariables::snapmode},
    {"tracewid",        &HeaderVariables::tracewid},
    {"zoompercent",     &HeaderVariables::zoompercent},
    {"usrtimer",        &HeaderVariables::usrtimer},
    {"useri1",          &HeaderVariables::useri1},
    {"useri2",          &HeaderVariables::useri2},
    {"useri3",          &HeaderVariables::useri3},
    {"useri4",          &HeaderVariables::useri4},
    {"useri5",          &HeaderVariables::useri5},
    {"userr1",          &HeaderVariables::userr1},
    {"userr2",          &HeaderVariables::userr2},
    {"userr3",          &HeaderVariables::userr3},
    {"userr4",          &HeaderVariables::userr4},
    {"userr5",          &HeaderVariables::userr5},
    {"view_not_plan",   &HeaderVariables::view_not_plan},
    {"tdcreate",        &HeaderVariables::create_date},
    {"tdupdate",        &HeaderVariables::update_date},
    {"tdindwg",         &HeaderVariables::edit_time},
    {"tdusrtimer",      &HeaderVariables::user_timer},
    {"fastzoom",        &HeaderVariables::fastzoom},
    {"skpoly",          &HeaderVariables::skpoly},
    {"angbase",         &HeaderVariables::angbase},
    {"angdir",          &HeaderVariables::angdir},
    {"pdmode",          &HeaderVariables::pdmode},
    {"pdsize",          &HeaderVariables::pdsize},
    {"plinewid",        &HeaderVariables::plinewid},
    {"limcheck",        &HeaderVariables::limcheck},
    {"splinesegs",      &HeaderVariables::splinesegs},
    {"splframe",        &HeaderVariables::splframe},
    {"attreq",          &HeaderVariables::attreq},
    {"attdia",          &HeaderVariables::attdia},
    {"chamfera",        &HeaderVariables::chamfera},
    {"chamferb",        &HeaderVariables::chamferb},
    {"mirrtext",        &HeaderVariables::mirrtext},
    {"ucsorg",          &HeaderVariables::ucsorg},
    {"ucsxdir",         &HeaderVariables::ucsxdir},
    {"ucsydir",         &HeaderVariables::ucsydir},
    {"target",          &HeaderVariables::target},
    {"lenslength",      &HeaderVariables::lenslength},
    {"frontz",          &HeaderVariables::frontz},
    {"backz",           &HeaderVariables::backz},
    {"ucs_flag",        &HeaderVariables::ucs_flag},
    {"ucsname",         &text_of<&HeaderVariables::ucsname>},
    {"handling",        &HeaderVariables::handling},
    {"handseed",        &handseed},
    {"worldview",       &HeaderVariables::worldview},
    {"unitmode",        &HeaderVariables::unitmode},
    {"surfu",           &HeaderVariables::surfu},
    {"surfv",           &HeaderVariables::surfv},
    {"surftype",        &HeaderVariables::surftype},
    {"surftab1",        &HeaderVariables::surftab1},
    {"surftab2",        &HeaderVariables::surftab2},
    {"flatland",        &HeaderVariables::flatland},
    {"splinetype",      &HeaderVariables::splinetype},
    {"ucsicon",         &HeaderVariables::ucsicon},
    {"tilemode",        &HeaderVariables::tilemode},
    {"plimcheck",       &HeaderVariables::plimcheck},
    {"cvport",          &HeaderVariables::cvport},
    {"maxactvp",        &HeaderVariables::maxactvp},
    {"shadedge",        &HeaderVariables::shadedge},
    {"shadedif",        &HeaderVariables::shadedif},
    {"pextmin",         &HeaderVariables::pextmin},
    {"pextmax",         &HeaderVariables::pextmax},
    {"plimmin",         &HeaderVariables::plimmin},
    {"plimmax",         &HeaderVariables::plimmax},
    {"pelevation",      &HeaderVariables::pelevation},
    {"dimscale",        &HeaderVariables::dimscale},
    {"dimasz",          &HeaderVariables::dimasz},
    {"dimexo",          &HeaderVariables::dimexo},
    {"dimdli",          &HeaderVariables::dimdli},
    {"dimexe",          &HeaderVariables::dimexe},
    {"dimtp",           &HeaderVariables::dimtp},
    {"dimtm",           &HeaderVariables::dimtm},
    {"dimtxt",          &HeaderVariables::dimtxt},
    {"dimcen",          &HeaderVariables::dimcen},
    {"dimtsz",          &HeaderVariables::dimtsz},
    {"dimrnd",          &HeaderVariables::dimrnd},
    {"dimdle",          &HeaderVariables::dimdle},
    {"dimtol",          &HeaderVariables::dimtol},
    {"dimlim",          &HeaderVariables::dimlim},
    {"dimtih",          &HeaderVariables::dimtih},
    {"dimtoh",          &HeaderVariables::dimtoh},
    {"dimse1",          &HeaderVariables::dimse1},
    {"dimse2",          &HeaderVariables::dimse2},
    {"dimtad",          &HeaderVariables::dimtad},
    {"dimzin",          &HeaderVariables::dimzin},
    {"dimblk",          &text_of<&HeaderVariables::dimblk>},
    {"dimalt",          &HeaderVariables::dimalt},
    {"dimaltd",         &HeaderVariables::dimaltd},
    {"dimsho",          &HeaderVariables::dimsho},
    {"dimaso",          &HeaderVariables::dimaso},
    {"dimpost",         &text_of<&HeaderVariables::dimpost>},
    {"dimapost",        &text_of<&HeaderVariables::dimapost>},
    {"dimaltf",         &HeaderVariables::dimaltf},
    {"dimlfac",         &HeaderVariables::dimlfac},
    {"dimtofl",         &HeaderVariables::dimtofl},
    {"dimsah",          &HeaderVariables::dimsah},
    {"dimtix",          &HeaderVariables::dimtix},
    {"dimsoxd",         &HeaderVariables::dimsoxd},
    {"dimblk1",         &text_of<&HeaderVariables::dimblk1>},
    {"dimblk2",         &text_of<&HeaderVariables::dimblk2>},
    {"dimstyle",        &HeaderVariables::dimstyle},
    {"dimclrd",         &HeaderVariables::dimclrd},
    {"dimclre",         &HeaderVariables::dimclre},
    {"dimclrt",         &HeaderVariables::dimclrt},
    {"dimtfac",         &HeaderVariables::dimtfac},
    {"dimgap",          &HeaderVariables::dimgap},
    {"dimtvp",          &HeaderVariables::dimtvp},
};

}  // namespace karvel::detail
