// The table of header settings against the reader and the builder: each
// setting is stored from its first version on and nowhere before it, and
// comes from its own field.
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include <gtest/gtest.h>
#include <karvel/karvel.h>

#include "drawing/header_sources.h"
#include "testing/entity_bytes.h"
#include "testing/test_support.h"

namespace karvel {
using namespace detail;
namespace {

// Tells a held setting from one left at its default by comparing with zero or empty, so it can't
// see a stored zero. The tests that call it must therefore first give every field a value that
// reads as non-zero.
bool holds_something(const Header& h, const HeaderSetting& setting) {
  // The member is a variant of pointers to members, so the lambda is compiled once for each type a
  // setting can have, and the branches must be `if constexpr`: a string can't be compared with 0,
  // nor a Vec3.
  return std::visit(
      [&](auto member) {
        const auto& value = h.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        // Dates and timers count as held when either half is non-zero. Numbers, bytes and handles
        // reach the last branch and are compared with plain 0.
        if constexpr (std::is_same_v<T, Vec3>)
          return value != Vec3{};
        else if constexpr (std::is_same_v<T, Vec2>)
          return value != Vec2{};
        else if constexpr (std::is_same_v<T, std::string>)
          return !value.empty();
        else if constexpr (std::is_same_v<T, DateStamp>)
          return value.julian_day != 0 || value.milliseconds != 0;
        else if constexpr (std::is_same_v<T, Timer>)
          return value.days != 0 || value.milliseconds != 0;
        else
          return value != 0;
      },
      setting.member);
}

// Whether the header holds a setting: from its first version on, where
// three depend on the level as well.
bool stored(const HeaderSetting& s, Version version, std::uint16_t level) {
  // Relies on the enumerators of Version rising with the format's age, as the comparisons here and
  // in the handle seed check do.
  const bool from_version = version >= s.since;
  const std::string_view name = s.name;
  // The prefixes take in useri1 to useri5 and userr1 to userr5. In ac1002 these are held above
  // level 104 even where `since` names a later version: level 104 gives false there and level 105
  // gives true.
  if (name.starts_with("useri") || name.starts_with("userr"))
    return from_version || (version == Version::ac1002 && level > 104);
  // Both conditions must hold, so a drawing of level 80 has no mirrtext whatever its version.
  // convert_header uses the same limit of 81 when it moves the later table descriptors by 2 bytes.
  if (name == "mirrtext") return from_version && level >= 81;
  // The limit is exclusive: level 159 still counts as without worldview, level 160 as with it.
  // convert_header draws the same line for the table 8 group in AC1009.
  if (name == "worldview") return from_version && level > 159;
  return from_version;
}

// Builds one drawing per version and level, opens it through the public interface and compares
// what the header holds with what stored() predicts. The comparison works both ways: a setting
// missing where it belongs fails, and so does one that turns up in a version without it.
TEST(HeaderSettings, EachIsStoredFromItsFirstVersionOnAndNoneBefore) {
  struct Case {
    std::int16_t version;
    std::uint16_t level;
  };
  // The levels sit on the limits in stored(): 104 and 105 on either side of the useri and userr
  // rule, 80 just below mirrtext's 81, and 159 as the last level without worldview, with 205
  // beyond it. A new rule that depends on the level needs a pair of cases here.
  const Case cases[] = {{0, 104}, {0, 105}, {1, 122}, {2, 80}, {2, 129}, {3, 158}, {4, 159}, {4, 205}};
  for (const Case& c : cases) {
    testing::DrawingBuilder builder(c.version, c.level);
    // Every byte of every field set, so that each field the header holds
    // reads as something; mirrtext is kept to 0 or 1 as it is read.
    std::memset(static_cast<void*>(&builder.vars), 0x3F, sizeof builder.vars);
    // Must follow the memset, which leaves 0x3F3F in a 16-bit word. That is neither 0 nor 1, so it
    // would be read as 0 and the setting would seem to be missing.
    builder.vars.mirrtext = 1;
    // A header read runs 12 bytes into the entities in AC1006 drawings.
    builder.add_entity(testing::EntityBytes(c.version, 1).xyz(1, 2, 3).xyz(4, 5, 6));
    auto drawing = Drawing::open(builder.build(), "settings.dwg");
    // ASSERT leaves the whole test, so after a drawing that doesn't open the remaining cases are
    // not run. The EXPECT below goes on and reports each wrong setting by name.
    ASSERT_TRUE(drawing) << drawing.error().message;
    const Header& h = drawing->header();
    // Uses the version the header reports, not the case's number, because stored() compares with
    // the public enumerators that convert_header produces.
    for (const HeaderSetting& s : header_settings)
      EXPECT_EQ(holds_something(h, s), stored(s, h.version, c.level))
          << s.name << " in " << version_text(h.version) << " of level " << c.level;
  }
}

// Two settings whose values are the same though their fields hold
// different ones share a field: the conversion takes one of them from the
// wrong place. Texts and the handle seed are left out (their sources are
// functions, each beside the field it names).
TEST(HeaderSettings, EachComesFromAFieldOfItsOwn) {
  // One drawing is enough here, but its version and level must be ones that hold every setting
  // compared below, since each is also expected to hold something.
  testing::DrawingBuilder builder(4);
  std::memset(static_cast<void*>(&builder.vars), 0x3F, sizeof builder.vars);
  // One counter for each type of number, each starting above zero so that no field is given a
  // value that looks like an absent one. Points draw on the same counter as plain reals, and so
  // never share a number with them.
  double real = 1.0;
  std::int16_t word = 2;  // 1 is mirrtext's, which is read as 0 where it is neither 0 nor 1
  std::int8_t byte = 1;
  std::int32_t day = 1;
  // Goes by the table the conversion itself reads from. Two entries that name the same field write
  // it twice, the later value stays, and both settings then read back equal.
  for (const SettingSource& source : header_setting_sources) {
    std::visit(
        [&](auto field) {
          // A source is either a pointer to a field or a function. Only a pointer gives a place to
          // write to, so fields behind functions keep the 0x3F fill.
          if constexpr (std::is_member_object_pointer_v<decltype(field)>) {
            auto& value = builder.vars.*field;
            using T = std::remove_cvref_t<decltype(value)>;
            // Braced initialisers are evaluated from left to right, so the repeated increments are
            // well defined: with the counter at 1 a Point3 becomes {1, 2, 3} and the next one {4,
            // 5, 6}. A DayTime takes two steps of its counter in the same way, {1, 2} and then {3,
            // 4}.
            if constexpr (std::is_same_v<T, Point3>)
              value = {real++, real++, real++};
            else if constexpr (std::is_same_v<T, Point2>)
              value = {real++, real++};
            else if constexpr (std::is_same_v<T, double>)
              value = real++;
            else if constexpr (std::is_same_v<T, std::int16_t>)
              value = word++;
            else if constexpr (std::is_same_v<T, std::int8_t>)
              value = byte++;
            else if constexpr (std::is_same_v<T, DayTime>)
              value = {day++, day++};
          }
        },
        source.field);
  }
  // Must come after the loop, which has given this word a value of 2 or more. No other 16-bit
  // field holds 1, because the counter starts at 2, so the value is still unique.
  builder.vars.mirrtext = 1;
  auto drawing = Drawing::open(builder.build(), "fields.dwg");
  ASSERT_TRUE(drawing) << drawing.error().message;
  const Header& h = drawing->header();
  for (const HeaderSetting& a : header_settings) {
    if (a.kind == SettingKind::text || a.kind == SettingKind::handle) continue;
    // Catches a setting that isn't read at all. The comparison in pairs would miss a single one,
    // as its zero differs from every other value.
    EXPECT_TRUE(holds_something(h, a)) << a.name;
    for (const HeaderSetting& b : header_settings) {
      // Only settings held in the same type are compared. The equal index is also what std::get
      // below depends on: with another alternative in the variant it would throw.
      if (&a == &b || a.member.index() != b.member.index()) continue;
      const bool same = std::visit(
          [&](auto pa) {
            using P = decltype(pa);
            const auto pb = std::get<P>(b.member);
            const auto& va = h.*pa;
            const auto& vb = h.*pb;
            using T = std::remove_cvref_t<decltype(va)>;
            // Dates and timers are compared by their two halves, and both must agree to count as
            // the same.
            if constexpr (std::is_same_v<T, DateStamp>)
              return va.julian_day == vb.julian_day && va.milliseconds == vb.milliseconds;
            else if constexpr (std::is_same_v<T, Timer>)
              return va.days == vb.days && va.milliseconds == vb.milliseconds;
            else
              return va == vb;
          },
          a.member);
      // The loops meet every pair in both orders, so one shared field is reported twice, with the
      // names exchanged.
      EXPECT_FALSE(same) << a.name << " and " << b.name << " hold the same";
    }
  }
}

// Each setting is read from its own field into its own member: every field
// the builder writes holds a value of its own, named here field by field,
// so that two settings of one type whose sources or members are exchanged
// in the tables show as two wrong values, in every version.
using BuilderField = std::variant<Point3 HeaderVariables::*, Point2 HeaderVariables::*, double HeaderVariables::*,
                                  std::int16_t HeaderVariables::*, std::int8_t HeaderVariables::*,
                                  DayTime HeaderVariables::*>;

// One row ties a setting's name to the field the builder writes and the member the header must
// give it in. The rows are written out apart from header_settings and header_setting_sources on
// purpose: a table derived from those would repeat an exchange made in them and hide it.
struct NamedSetting {
  std::string_view name;
  // The index of the alternative held here also chooses the counter in NamedValues that the
  // field's value comes from.
  BuilderField field;
  SettingMember member;
};

// clang-format off
const NamedSetting kNamedSettings[] = {
    {"insbase",         &HeaderVariables::insbase,        &Header::insbase},
    {"extmin",          &HeaderVariables::extmin,         &Header::extmin},
    {"extmax",          &HeaderVariables::extmax,         &Header::extmax},
    {"limmin",          &HeaderVariables::limmin,         &Header::limmin},
    {"limmax",          &HeaderVariables::limmax,         &Header::limmax},
    {"viewctr",         &HeaderVariables::viewctr,        &Header::viewctr},
    {"viewsize",        &HeaderVariables::viewsize,       &Header::viewsize},
    {"snapunit",        &HeaderVariables::snapunit,       &Header::snapunit},
    {"snapbase",        &HeaderVariables::snapbase,       &Header::snapbase},
    {"snapang",         &HeaderVariables::snapang,        &Header::snapang},
    {"snapstyle",       &HeaderVariables::snapstyle,      &Header::snapstyle},
    {"snapisopair",     &HeaderVariables::snapisopair,    &Header::snapisopair},
    {"gridmode",        &HeaderVariables::gridmode,       &Header::gridmode},
    {"gridunit",        &HeaderVariables::gridunit,       &Header::gridunit},
    {"orthomode",       &HeaderVariables::orthomode,      &Header::orthomode},
    {"regenmode",       &HeaderVariables::regenmode,      &Header::regenmode},
    {"fillmode",        &HeaderVariables::fillmode,       &Header::fillmode},
    {"qtextmode",       &HeaderVariables::qtextmode,      &Header::qtextmode},
    {"dragmode",        &HeaderVariables::dragmode,       &Header::dragmode},
    {"ltscale",         &HeaderVariables::ltscale,        &Header::ltscale},
    {"textsize",        &HeaderVariables::textsize,       &Header::textsize},
    {"lunits",          &HeaderVariables::lunits,         &Header::lunits},
    {"luprec",          &HeaderVariables::luprec,         &Header::luprec},
    {"axismode",        &HeaderVariables::axismode,       &Header::axismode},
    {"axisunit",        &HeaderVariables::axisunit,       &Header::axisunit},
    {"sketchinc",       &HeaderVariables::sketchinc,      &Header::sketchinc},
    {"filletrad",       &HeaderVariables::filletrad,      &Header::filletrad},
    {"aunits",          &HeaderVariables::aunits,         &Header::aunits},
    {"auprec",          &HeaderVariables::auprec,         &Header::auprec},
    {"osmode",          &HeaderVariables::osmode,         &Header::osmode},
    {"attmode",         &HeaderVariables::attmode,        &Header::attmode},
    {"elevation",       &HeaderVariables::elevation,      &Header::elevation},
    {"thickness",       &HeaderVariables::thickness,      &Header::thickness},
    {"viewdir",         &HeaderVariables::viewdir,        &Header::viewdir},
    {"blipmode",        &HeaderVariables::blipmode,       &Header::blipmode},
    {"coords",          &HeaderVariables::coords,         &Header::coords},
    {"cecolor",         &HeaderVariables::cecolor,        &Header::cecolor},
    {"celtype_index",   &HeaderVariables::celtype,        &Header::celtype},
    {"clayer_index",    &HeaderVariables::clayer_index,   &Header::clayer_index},
    {"textstyle_index", &HeaderVariables::textstyle_index,&Header::textstyle_index},
    {"entity_count",    &HeaderVariables::entity_count,   &Header::entity_count},
    {"snapmode",        &HeaderVariables::snapmode,       &Header::snapmode},
    {"tracewid",        &HeaderVariables::tracewid,       &Header::tracewid},
    {"zoompercent",     &HeaderVariables::zoompercent,    &Header::zoompercent},
    {"usrtimer",        &HeaderVariables::usrtimer,       &Header::usrtimer},
    {"useri1",          &HeaderVariables::useri1,         &Header::useri1},
    {"useri2",          &HeaderVariables::useri2,         &Header::useri2},
    {"useri3",          &HeaderVariables::useri3,         &Header::useri3},
    {"useri4",          &HeaderVariables::useri4,         &Header::useri4},
    {"useri5",          &HeaderVariables::useri5,         &Header::useri5},
    {"userr1",          &HeaderVariables::userr1,         &Header::userr1},
    {"userr2",          &HeaderVariables::userr2,         &Header::userr2},
    {"userr3",          &HeaderVariables::userr3,         &Header::userr3},
    {"userr4",          &HeaderVariables::userr4,         &Header::userr4},
    {"userr5",          &HeaderVariables::userr5,         &Header::userr5},
    {"view_not_plan",   &HeaderVariables::view_not_plan,  &Header::view_not_plan},
    {"tdcreate",        &HeaderVariables::create_date,    &Header::tdcreate},
    {"tdupdate",        &HeaderVariables::update_date,    &Header::tdupdate},
    {"tdindwg",         &HeaderVariables::edit_time,      &Header::tdindwg},
    {"tdusrtimer",      &HeaderVariables::user_timer,     &Header::tdusrtimer},
    {"fastzoom",        &HeaderVariables::fastzoom,       &Header::fastzoom},
    {"skpoly",          &HeaderVariables::skpoly,         &Header::skpoly},
    {"angbase",         &HeaderVariables::angbase,        &Header::angbase},
    {"angdir",          &HeaderVariables::angdir,         &Header::angdir},
    {"pdmode",          &HeaderVariables::pdmode,         &Header::pdmode},
    {"pdsize",          &HeaderVariables::pdsize,         &Header::pdsize},
    {"plinewid",        &HeaderVariables::plinewid,       &Header::plinewid},
    {"limcheck",        &HeaderVariables::limcheck,       &Header::limcheck},
    {"splinesegs",      &HeaderVariables::splinesegs,     &Header::splinesegs},
    {"splframe",        &HeaderVariables::splframe,       &Header::splframe},
    {"attreq",          &HeaderVariables::attreq,         &Header::attreq},
    {"attdia",          &HeaderVariables::attdia,         &Header::attdia},
    {"chamfera",        &HeaderVariables::chamfera,       &Header::chamfera},
    {"chamferb",        &HeaderVariables::chamferb,       &Header::chamferb},
    {"mirrtext",        &HeaderVariables::mirrtext,       &Header::mirrtext},
    {"ucsorg",          &HeaderVariables::ucsorg,         &Header::ucsorg},
    {"ucsxdir",         &HeaderVariables::ucsxdir,        &Header::ucsxdir},
    {"ucsydir",         &HeaderVariables::ucsydir,        &Header::ucsydir},
    {"target",          &HeaderVariables::target,         &Header::target},
    {"lenslength",      &HeaderVariables::lenslength,     &Header::lenslength},
    {"frontz",          &HeaderVariables::frontz,         &Header::frontz},
    {"backz",           &HeaderVariables::backz,          &Header::backz},
    {"ucs_flag",        &HeaderVariables::ucs_flag,       &Header::ucs_flag},
    {"handling",        &HeaderVariables::handling,       &Header::handling},
    {"worldview",       &HeaderVariables::worldview,      &Header::worldview},
    {"unitmode",        &HeaderVariables::unitmode,       &Header::unitmode},
    {"surfu",           &HeaderVariables::surfu,          &Header::surfu},
    {"surfv",           &HeaderVariables::surfv,          &Header::surfv},
    {"surftype",        &HeaderVariables::surftype,       &Header::surftype},
    {"surftab1",        &HeaderVariables::surftab1,       &Header::surftab1},
    {"surftab2",        &HeaderVariables::surftab2,       &Header::surftab2},
    {"flatland",        &HeaderVariables::flatland,       &Header::flatland},
    {"splinetype",      &HeaderVariables::splinetype,     &Header::splinetype},
    {"ucsicon",         &HeaderVariables::ucsicon,        &Header::ucsicon},
    {"tilemode",        &HeaderVariables::tilemode,       &Header::tilemode},
    {"plimcheck",       &HeaderVariables::plimcheck,      &Header::plimcheck},
    {"cvport",          &HeaderVariables::cvport,         &Header::cvport},
    {"maxactvp",        &HeaderVariables::maxactvp,       &Header::maxactvp},
    {"shadedge",        &HeaderVariables::shadedge,       &Header::shadedge},
    {"shadedif",        &HeaderVariables::shadedif,       &Header::shadedif},
    {"pextmin",         &HeaderVariables::pextmin,        &Header::pextmin},
    {"pextmax",         &HeaderVariables::pextmax,        &Header::pextmax},
    {"plimmin",         &HeaderVariables::plimmin,        &Header::plimmin},
    {"plimmax",         &HeaderVariables::plimmax,        &Header::plimmax},
    {"pelevation",      &HeaderVariables::pelevation,     &Header::pelevation},
    {"dimscale",        &HeaderVariables::dimscale,       &Header::dimscale},
    {"dimasz",          &HeaderVariables::dimasz,         &Header::dimasz},
    {"dimexo",          &HeaderVariables::dimexo,         &Header::dimexo},
    {"dimdli",          &HeaderVariables::dimdli,         &Header::dimdli},
    {"dimexe",          &HeaderVariables::dimexe,         &Header::dimexe},
    {"dimtp",           &HeaderVariables::dimtp,          &Header::dimtp},
    {"dimtm",           &HeaderVariables::dimtm,          &Header::dimtm},
    {"dimtxt",          &HeaderVariables::dimtxt,         &Header::dimtxt},
    {"dimcen",          &HeaderVariables::dimcen,         &Header::dimcen},
    {"dimtsz",          &HeaderVariables::dimtsz,         &Header::dimtsz},
    {"dimrnd",          &HeaderVariables::dimrnd,         &Header::dimrnd},
    {"dimdle",          &HeaderVariables::dimdle,         &Header::dimdle},
    {"dimtol",          &HeaderVariables::dimtol,         &Header::dimtol},
    {"dimlim",          &HeaderVariables::dimlim,         &Header::dimlim},
    {"dimtih",          &HeaderVariables::dimtih,         &Header::dimtih},
    {"dimtoh",          &HeaderVariables::dimtoh,         &Header::dimtoh},
    {"dimse1",          &HeaderVariables::dimse1,         &Header::dimse1},
    {"dimse2",          &HeaderVariables::dimse2,         &Header::dimse2},
    {"dimtad",          &HeaderVariables::dimtad,         &Header::dimtad},
    {"dimzin",          &HeaderVariables::dimzin,         &Header::dimzin},
    {"dimalt",          &HeaderVariables::dimalt,         &Header::dimalt},
    {"dimaltd",         &HeaderVariables::dimaltd,        &Header::dimaltd},
    {"dimsho",          &HeaderVariables::dimsho,         &Header::dimsho},
    {"dimaso",          &HeaderVariables::dimaso,         &Header::dimaso},
    {"dimaltf",         &HeaderVariables::dimaltf,        &Header::dimaltf},
    {"dimlfac",         &HeaderVariables::dimlfac,        &Header::dimlfac},
    {"dimtofl",         &HeaderVariables::dimtofl,        &Header::dimtofl},
    {"dimsah",          &HeaderVariables::dimsah,         &Header::dimsah},
    {"dimtix",          &HeaderVariables::dimtix,         &Header::dimtix},
    {"dimsoxd",         &HeaderVariables::dimsoxd,        &Header::dimsoxd},
    {"dimstyle",        &HeaderVariables::dimstyle,       &Header::dimstyle},
    {"dimclrd",         &HeaderVariables::dimclrd,        &Header::dimclrd},
    {"dimclre",         &HeaderVariables::dimclre,        &Header::dimclre},
    {"dimclrt",         &HeaderVariables::dimclrt,        &Header::dimclrt},
    {"dimtfac",         &HeaderVariables::dimtfac,        &Header::dimtfac},
    {"dimgap",          &HeaderVariables::dimgap,         &Header::dimgap},
    {"dimtvp",          &HeaderVariables::dimtvp,         &Header::dimtvp},
};
// clang-format on

template <auto Field>
void put_text(HeaderVariables& h, const char* text) {
  // Copies at most the array's size less one and fills up to there with NULs, but leaves the last
  // byte as it was. A text that short therefore ends at its own NUL, and a longer one is cut. The
  // field is a template argument so that sizeof sees the array and not a pointer.
  std::strncpy(h.*Field, text, sizeof(h.*Field) - 1);
}

// The text counterpart of NamedSetting. Character arrays of different lengths are different types,
// so a row holds a function that writes its field in place of a pointer to it.
struct NamedText {
  std::string_view name;
  void (*put)(HeaderVariables&, const char*);
  std::string Header::*member;
  // Has to fit the field with at least one byte to spare, since put_text would cut it and the
  // value read back would then differ from this one.
  const char* text;
};

// The texts all differ, so two exchanged text settings show as two wrong values. Keep a new row's
// text different from the others.
const NamedText kNamedTexts[] = {
    {"menu",     put_text<&HeaderVariables::menu_name>,  &Header::menu,     "ACAD"},
    {"ucsname",  put_text<&HeaderVariables::ucsname>,    &Header::ucsname,  "FRONT"},
    {"dimblk",   put_text<&HeaderVariables::dimblk>,     &Header::dimblk,   "DOT"},
    {"dimpost",  put_text<&HeaderVariables::dimpost>,    &Header::dimpost,  "<> mm"},
    {"dimapost", put_text<&HeaderVariables::dimapost>,   &Header::dimapost, "<> in"},
    {"dimblk1",  put_text<&HeaderVariables::dimblk1>,    &Header::dimblk1,  "OPEN"},
    {"dimblk2",  put_text<&HeaderVariables::dimblk2>,    &Header::dimblk2,  "CLOSED"},
};

// Gives the first entry of that name, or null where there is none; callers must check before they
// use it.
const HeaderSetting* setting_named(std::string_view name) {
  for (const HeaderSetting& s : header_settings)
    if (s.name == name) return &s;
  return nullptr;
}

// The value the n-th field of its type is given: counted per type, so that
// no two fields of one type hold the same. 16-bit words start at 2 (1 is
// mirrtext's, read as 0 where it is neither 0 nor 1).
struct NamedValues {
  // One counter for each alternative of BuilderField, all starting at 0.
  int n[std::variant_size_v<BuilderField>] = {};

  // `type` must be the index of T in BuilderField. With any other index two types would share a
  // counter, and the values would depend on the order of unrelated fields.
  template <class T>
  T next(std::size_t type) {
    const int k = n[type]++;
    // The first Point3 is {100.25, 200.5, 300.75} and the second {101.25, 201.5, 301.75}. The
    // fractions differ by coordinate, so exchanged coordinates can't match however many points
    // there are. All these reals are exact in binary, which lets the test compare with ==. The
    // second DayTime is {2451546, 1007}.
    if constexpr (std::is_same_v<T, Point3>)
      return {100.25 + k, 200.5 + k, 300.75 + k};
    else if constexpr (std::is_same_v<T, Point2>)
      return {400.25 + k, 500.5 + k};
    else if constexpr (std::is_same_v<T, double>)
      return 0.125 + k;
    else if constexpr (std::is_same_v<T, std::int16_t>)
      return static_cast<std::int16_t>(2 + k);
    else if constexpr (std::is_same_v<T, std::int8_t>)
      return static_cast<std::int8_t>(3 + k);
    else
      return {2451545 + k, 1000 * k + 7};
  }
};

// The public types that each type of field is given as.
template <class Public, class Stored>
constexpr bool gives = std::is_same_v<Public, Stored> ||
                       (std::is_same_v<Public, Vec3> && std::is_same_v<Stored, Point3>) ||
                       (std::is_same_v<Public, Vec2> && std::is_same_v<Stored, Point2>) ||
                       ((std::is_same_v<Public, DateStamp> || std::is_same_v<Public, Timer>) &&
                        std::is_same_v<Stored, DayTime>);

// The public value read against the field's.
template <class Public, class Stored>
bool same_value(const Public& read, const Stored& written) {
  // Points are told by the stored type, but day and time pairs by the public one, since a DayTime
  // may be given as a DateStamp or as a Timer with differently named members. In the last branch
  // both types are the same, as `gives` requires.
  if constexpr (std::is_same_v<Stored, Point3>)
    return read == Vec3{written.x, written.y, written.z};
  else if constexpr (std::is_same_v<Stored, Point2>)
    return read == Vec2{written.x, written.y};
  else if constexpr (std::is_same_v<Public, DateStamp>)
    return read.julian_day == written.days && read.milliseconds == written.msecs;
  else if constexpr (std::is_same_v<Public, Timer>)
    return read.days == written.days && read.milliseconds == written.msecs;
  else
    return read == written;
}

// Writes a known value into every field named in the tables above, opens the drawing and looks for
// each value in the member of the same name. Where stored() says the version lacks a setting, the
// member must be zero or empty instead, although the builder's field was set.
TEST(HeaderSettings, EachTakesTheValueOfItsOwnFieldIntoItsOwnMember) {
  struct Case {
    std::int16_t version;
    std::uint16_t level;
  };
  const Case cases[] = {{0, 104}, {0, 105}, {1, 122}, {2, 80}, {2, 129}, {3, 158}, {4, 205}};
  for (const Case& c : cases) {
    testing::DrawingBuilder builder(c.version, c.level);
    // Made anew for each case, so a field is given the same value in every version and a failure
    // can be compared between them.
    NamedValues values;
    for (const NamedSetting& s : kNamedSettings)
      std::visit(
          [&](auto field) {
            auto& value = builder.vars.*field;
            // The visited alternative and the index come from the same variant, so the type and
            // its counter always belong together.
            value = values.next<std::remove_cvref_t<decltype(value)>>(s.field.index());
          },
          s.field);
    // Replaces the value from the loop, which is at least 2 and would be read as 0. The check
    // below compares with builder.vars itself, so it expects this 1 without a special case.
    builder.vars.mirrtext = 1;
    for (const NamedText& t : kNamedTexts) t.put(builder.vars, t.text);
    // The seed is stored with its highest byte first: these eight bytes read as 0x01020304, while
    // the opposite order would give 0x0403020100000000. Different bytes make a wrong order
    // visible.
    const std::uint8_t seed[8] = {0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04};
    std::memcpy(builder.vars.handseed, seed, sizeof seed);
    // A header read runs 12 bytes into the entities in AC1006 drawings.
    builder.add_entity(testing::EntityBytes(c.version, 1).xyz(1, 2, 3).xyz(4, 5, 6));
    auto drawing = Drawing::open(builder.build(), "named.dwg");
    ASSERT_TRUE(drawing) << drawing.error().message;
    const Header& h = drawing->header();
    const std::string where = std::string(" in ") + version_text(h.version) + " of level " + std::to_string(c.level);

    for (const NamedSetting& s : kNamedSettings) {
      const HeaderSetting* setting = setting_named(s.name);
      // Stops the test before the null pointer is used below. A name that header_settings doesn't
      // have is an error in one of the tables, not in the drawing.
      ASSERT_NE(setting, nullptr) << s.name;
      // Equality of variants covers both the alternative and the pointer in it. A wrong member is
      // only noted here, and the value check still runs with the member named in this file's
      // table.
      EXPECT_TRUE(setting->member == s.member) << s.name << " is not the member of its name";
      const bool held = stored(*setting, h.version, c.level);
      // Visiting two variants compiles the lambda for every pairing of field and member type,
      // including those that no row uses.
      std::visit(
          [&](auto field, auto member) {
            using Public = std::remove_cvref_t<decltype(h.*member)>;
            using Stored = std::remove_cvref_t<decltype(builder.vars.*field)>;
            // Keeps same_value from being compiled for pairings it can't compare, such as a double
            // with a Vec3. A row that does pair such types fails when the test runs. For a setting
            // the version lacks, the expected value is Stored{}, all zeros: mirrtext at level 80
            // must read as 0 although the builder holds 1.
            if constexpr (gives<Public, Stored>)
              EXPECT_TRUE(same_value(h.*member, held ? builder.vars.*field : Stored{})) << s.name << where;
            else
              ADD_FAILURE() << s.name << ": a member of another type than its field's";
          },
          s.field, s.member);
    }
    for (const NamedText& t : kNamedTexts) {
      const HeaderSetting* setting = setting_named(t.name);
      ASSERT_NE(setting, nullptr) << t.name;
      // The string member is wrapped in the variant first, so that like is compared with like.
      EXPECT_TRUE(setting->member == SettingMember(t.member)) << t.name << " is not the member of its name";
      // The member is a std::string, so the characters are compared and not the pointers.
      EXPECT_EQ(h.*t.member, stored(*setting, h.version, c.level) ? t.text : "") << t.name << where;
    }
    // The seed is checked by itself because its field is an array of bytes, which BuilderField has
    // no alternative for. Before ac1006 it must read as 0 even though the builder's field is
    // filled.
    EXPECT_EQ(h.handseed, h.version >= Version::ac1006 ? 0x01020304u : 0u) << "handseed" << where;
  }
}

}  // namespace
}  // namespace karvel
