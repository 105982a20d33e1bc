/*
 * Turns broken record rules and numbers that are not finite into findings. RecordRules::record,
 * inline in the header, passes a sound record without a call; it comes here to not_finite when the
 * numbers are the sole fault and to other for the rest. check_finite_values stands apart from that
 * and goes over header variables and table records. Both paths write to a Findings object of the
 * caller, which RecordRules holds by reference, so it has to outlive the rules.
 */
#include "check/record_rules.h"

#include <optional>
#include <string>

namespace karvel::check {
namespace {

// Whether every number it is given is finite: v - v is 0 for a finite v
// and NaN for NaN and the infinities, so the sum stays 0 exactly when all
// are finite (no branch per number: this runs on every record).
struct Finite {
  // Once a NaN is in the sum it stays, and NaN == 0.0 is false, so ok() needs asking once, after
  // the last number. This rests on IEEE arithmetic: an option such as -ffast-math lets the
  // compiler fold v - v to 0.
  double sum = 0.0;
  bool ok() const { return sum == 0.0; }
  void operator()(double v) { sum += v - v; }
  void operator()(const Vec2& v) { sum += (v.x - v.x) + (v.y - v.y); }
  void operator()(const Vec3& v) { sum += (v.x - v.x) + (v.y - v.y) + (v.z - v.z); }
  template <class T>
  void operator()(const std::optional<T>& v) {
    // An empty optional adds nothing, so a variable without a value counts as finite.
    if (v) (*this)(*v);
  }
  template <class... T>
  void all(const T&... v) {
    ((*this)(v), ...);
  }
};

std::string at(const RecordFrame& c) { return std::string(entity_type_name(c.type_code)) + " at " + hex(c.offset); }

Section section_of_place(const RecordFrame& c) {
  switch (c.place) {
    case EntityPlace::entities: return Section::entities;
    case EntityPlace::extra_entities: return Section::extra_entities;
    case EntityPlace::block: return Section::blocks;
  }
  return Section::entities;
}

}  // namespace

void RecordRules::not_finite(const RecordFrame& c) {
  if (!findings_.has_room()) return findings_.count(Severity::error);
  findings_.add(Code::number_not_finite, Severity::error, section_of_place(c), c.offset,
                at(c) + " holds a number that is not finite", "finite numbers", "NaN or an infinity");
}

void RecordRules::other(const RecordFrame& c) {
  if (!findings_.has_room()) {
    // As many findings as the record makes below, without their texts.
    const bool other_type = c.size <= 1 || !c.has_fields;
    // Keeps step with the findings below: a wrong type counts one and ends there, otherwise a bad
    // fill and bad numbers count one each. A record of 40 bytes with 3 over and a NaN counts two
    // on either path; a rule added to one path belongs in the other.
    if (other_type || c.bytes_over != over_) findings_.count(Severity::error);
    if (!other_type && !c.numbers_finite) findings_.count(Severity::error);
    return;
  }
  if (c.size <= 1) {
    findings_.add(Code::record_type_not_written, Severity::error, section_of_place(c), c.offset,
                  "a one-byte record of type " + std::to_string(c.type_code) + " at " + hex(c.offset) +
                      ", which no writer makes",
                  "a record of a drawn type", "type " + std::to_string(c.type_code));
    return;
  }
  if (!c.has_fields) {
    findings_.add(Code::record_type_not_written, Severity::error, section_of_place(c), c.offset,
                  "a record of type " + std::to_string(c.type_code) + " at " + hex(c.offset) +
                      ", which the drawing's version does not define",
                  "a record of a drawn type", "type " + std::to_string(c.type_code));
    return;
  }
  // A negative count means the fields want more than the record has: -3 reads "run 3 bytes past
  // its end". In a drawing with check values over_ is 2, so 0 is wrong too.
  if (c.bytes_over != over_) {
    const std::string over = c.bytes_over < 0 ? "run " + std::to_string(-c.bytes_over) + " bytes past its end"
                                              : "leave " + std::to_string(c.bytes_over) + " bytes of it over";
    findings_.add(Code::fields_do_not_fill_record, Severity::error, section_of_place(c), c.offset,
                  at(c) + ": its fields " + over,
                  std::to_string(over_) + " bytes over", std::to_string(c.bytes_over) + " bytes over");
  }
  // No return before this: a record can get both findings. not_finite asks for room again, since
  // the finding above may have taken the last.
  if (!c.numbers_finite) not_finite(c);
}

void check_finite_values(const Drawing& drawing, Findings& findings) {
  const Header& h = drawing.header();
  Finite f;
  f.all(h.insbase, h.extmin, h.extmax, h.limmin, h.limmax, h.viewctr, h.viewsize, h.snapunit, h.snapbase, h.snapang,
        h.gridunit, h.ltscale, h.textsize, h.axisunit, h.sketchinc, h.filletrad, h.elevation, h.thickness, h.viewdir,
        h.tracewid, h.userr1, h.userr2, h.userr3, h.userr4, h.userr5, h.angbase, h.pdsize, h.plinewid, h.chamfera,
        h.chamferb, h.ucsorg, h.ucsxdir, h.ucsydir, h.target, h.lenslength, h.frontz, h.backz, h.pextmin, h.pextmax,
        h.plimmin, h.plimmax, h.pelevation, h.dimscale, h.dimasz, h.dimexo, h.dimdli, h.dimexe, h.dimtp, h.dimtm,
        h.dimtxt, h.dimcen, h.dimtsz, h.dimrnd, h.dimdle, h.dimaltf, h.dimlfac, h.dimtfac, h.dimgap, h.dimtvp);
  // One Finite serves the whole header, so it gives one finding however many variables are bad.
  // The offset -1 names no place, and text_report leaves out its " at " for it.
  if (!f.ok())
    findings.add(Code::number_not_finite, Severity::error, Section::header, -1,
                 "a header variable holds a number that is not finite", "finite numbers", "NaN or an infinity");
  const auto table = [&findings](const auto& records, Section section, auto numbers) {
    for (const auto& r : records) {
      // A fresh sum per record; a shared one would stay NaN and blame the records after the bad
      // one.
      Finite t;
      numbers(t, r);
      if (!t.ok())
        findings.add(Code::number_not_finite, Severity::error, section, r.offset,
                     std::string(section_name(section)) + " record at " + hex(r.offset) +
                         " holds a number that is not finite",
                     "finite numbers", "NaN or an infinity");
    }
  };
  table(drawing.linetypes(), Section::linetype_table, [](Finite& t, const Linetype& r) {
    t(r.pattern_length);
    for (double d : r.pattern) t(d);
  });
  table(drawing.styles(), Section::style_table,
        [](Finite& t, const TextStyle& r) { t.all(r.height, r.width, r.oblique, r.last_height); });
  table(drawing.views(), Section::view_table, [](Finite& t, const View& r) {
    t.all(r.height, r.center, r.width, r.direction, r.target, r.lens_length, r.front_clip, r.back_clip, r.twist);
  });
  table(drawing.ucs(), Section::ucs_table, [](Finite& t, const Ucs& r) { t.all(r.origin, r.x_axis, r.y_axis); });
  table(drawing.vports(), Section::vport_table, [](Finite& t, const Vport& r) {
    for (double d : r.reals) t(d);
  });
  table(drawing.blocks(), Section::block_table, [](Finite& t, const Block& r) { t(r.base_point); });
}

}  // namespace karvel::check
