#include "check/record_rules.h"

#include <optional>
#include <string>
#include <type_traits>

namespace karvel::check {
namespace {

// Whether every number it is given is finite: v - v is 0 for a finite v
// and NaN for NaN and the infinities, so the sum stays 0 exactly when all
// are finite (no branch per number: this runs on every record).
struct Finite {
  double sum = 0.0;
  bool ok() const { return sum == 0.0; }
  void operator()(double v) { sum += v - v; }
  void operator()(const Vec2& v) { sum += (v.x - v.x) + (v.y - v.y); }
  void operator()(const Vec3& v) { sum += (v.x - v.x) + (v.y - v.y) + (v.z - v.z); }
  template <class T>
  void operator()(const std::optional<T>& v) {
    if (v) (*this)(*v);
  }
  template <class... T>
  void all(const T&... v) {
    ((*this)(v), ...);
  }
};

void text_numbers(Finite& f, const TextProperties& t) {
  f.all(t.insert, t.height, t.rotation, t.width, t.oblique, t.align_point);
}

std::string at(const EntityCommon& c) { return std::string(entity_type_name(c.type_code)) + " at " + hex(c.offset); }

Section section_of_place(const EntityCommon& c) {
  switch (c.place) {
    case EntityPlace::entities: return Section::entities;
    case EntityPlace::extra_entities: return Section::extra_entities;
    case EntityPlace::block: return Section::blocks;
  }
  return Section::entities;
}

}  // namespace

namespace {

// Each kind's numbers, by a switch on its index (a jump table: this runs
// on every record).
template <class Kind>
void kind_numbers(Finite& f, const Kind& e) {
  if constexpr (std::is_same_v<Kind, Line> || std::is_same_v<Kind, Line3D>) f.all(e.start, e.end);
  else if constexpr (std::is_same_v<Kind, Point>) f.all(e.location, e.angle);
  else if constexpr (std::is_same_v<Kind, Circle>) f.all(e.center, e.radius);
  else if constexpr (std::is_same_v<Kind, Arc>) f.all(e.center, e.radius, e.start_angle, e.end_angle);
  else if constexpr (std::is_same_v<Kind, Shape>) f.all(e.insert, e.size, e.rotation, e.xscale, e.oblique);
  else if constexpr (std::is_same_v<Kind, Text> || std::is_same_v<Kind, AttributeDefinition> ||
                     std::is_same_v<Kind, Attribute>) text_numbers(f, e);
  else if constexpr (std::is_same_v<Kind, Trace> || std::is_same_v<Kind, Solid> || std::is_same_v<Kind, Face3D>)
    f.all(e.vtx0, e.vtx1, e.vtx2, e.vtx3);
  else if constexpr (std::is_same_v<Kind, BlockBegin>) f.all(e.base_point);
  else if constexpr (std::is_same_v<Kind, Insert>)
    f.all(e.insert, e.xscale, e.yscale, e.zscale, e.rotation, e.column_spacing, e.row_spacing);
  else if constexpr (std::is_same_v<Kind, Polyline>) f.all(e.default_start_width, e.default_end_width);
  else if constexpr (std::is_same_v<Kind, Vertex>) f.all(e.location, e.start_width, e.end_width, e.bulge, e.tangent);
  else if constexpr (std::is_same_v<Kind, Dimension>)
    f.all(e.defpoint, e.text_midpoint, e.insert, e.defpoint2, e.defpoint3, e.defpoint4, e.defpoint5, e.leader_length,
          e.angle, e.horizontal_direction, e.oblique_angle, e.text_rotation);
  else if constexpr (std::is_same_v<Kind, Viewport>) f.all(e.center, e.width, e.height);
}

template <class Kind>
void numbers_of(Finite& f, EntityRef entity) {
  kind_numbers(f, *entity.get_if<Kind>());
}

}  // namespace

bool RecordRules::finite(EntityRef entity) {
  Finite f;
  const EntityCommon& c = entity.common();
  // The elevation and thickness are read where the flags say (0 else).
  if ((c.record_flags & 0x0C) != 0) f.all(c.elevation, c.thickness);
  f(c.extrusion);
  switch (entity.index()) {
#define KARVEL_KIND(K) \
  case entity_index<K>(): numbers_of<K>(f, entity); break;
    KARVEL_KIND(Line) KARVEL_KIND(Point) KARVEL_KIND(Circle) KARVEL_KIND(Shape) KARVEL_KIND(Text) KARVEL_KIND(Arc)
    KARVEL_KIND(Trace) KARVEL_KIND(Solid) KARVEL_KIND(BlockBegin) KARVEL_KIND(Insert)
    KARVEL_KIND(AttributeDefinition) KARVEL_KIND(Attribute) KARVEL_KIND(Polyline) KARVEL_KIND(Vertex)
    KARVEL_KIND(Line3D) KARVEL_KIND(Face3D) KARVEL_KIND(Dimension) KARVEL_KIND(Viewport)
#undef KARVEL_KIND
    default: break;
  }
  for (const XDataItem& item : c.xdata) f.all(item.point, item.real);
  return f.ok();
}

void RecordRules::not_finite(const EntityCommon& c) {
  findings_.add(Code::number_not_finite, Severity::error, section_of_place(c), c.offset,
                at(c) + " holds a number that is not finite", "finite numbers", "NaN or an infinity");
}

void RecordRules::other(EntityRef entity, const EntityCommon& c) {
  if (c.size <= 1) {
    findings_.add(Code::record_type_not_written, Severity::error, section_of_place(c), c.offset,
                  "a one-byte record of type " + std::to_string(c.type_code) + " at " + hex(c.offset) +
                      ", which no writer makes",
                  "a record of a drawn type", "type " + std::to_string(c.type_code));
    return;
  }
  if (entity.holds<OtherRecord>()) {
    findings_.add(Code::record_type_not_written, Severity::error, section_of_place(c), c.offset,
                  "a record of type " + std::to_string(c.type_code) + " at " + hex(c.offset) +
                      ", which the drawing's version does not define",
                  "a record of a drawn type", "type " + std::to_string(c.type_code));
    return;
  }
  if (c.bytes_over != over_) {
    const std::string over = c.bytes_over < 0 ? "run " + std::to_string(-c.bytes_over) + " bytes past its end"
                                              : "leave " + std::to_string(c.bytes_over) + " bytes of it over";
    findings_.add(Code::fields_do_not_fill_record, Severity::error, section_of_place(c), c.offset,
                  at(c) + ": its fields " + over,
                  std::to_string(over_) + " bytes over", std::to_string(c.bytes_over) + " bytes over");
  }
  if (!finite(entity)) not_finite(c);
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
  if (!f.ok())
    findings.add(Code::number_not_finite, Severity::error, Section::header, -1,
                 "a header variable holds a number that is not finite", "finite numbers", "NaN or an infinity");
  const auto table = [&findings](const auto& records, Section section, auto numbers) {
    for (const auto& r : records) {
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
