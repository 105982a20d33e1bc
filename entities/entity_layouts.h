#pragma once
// The record layouts of the entity types, each written once: which field
// follows which, which option bit brings it and from which version on.
// A layout takes its fields from a cursor bounded by the record's body
// (RecordCursor over the record buffer, or BodyCursor over the body where
// it lies in memory) and gives each to a destination, which stores it
// where its users look for it: the reader's current entity for the
// reports (RecordFields, entities/record_fields.h), or the library's
// public structs. A field that a record does not carry is given as its
// default or as an empty optional, so that each destination decides what
// an absent field leaves.
//
// Inline templates: each destination gets its own straight copy of the
// code, with no call per field.
#include <cstdint>
#include <optional>
#include <string_view>

#include "format/header_variables.h"  // Point2, Point3
#include "reader/drawing_slot.h"      // VersionIndex

namespace karvel::detail::layouts {

// What a layout reads of the record header and the drawing.
struct RecordContext {
  std::int16_t version = VER_AC1009;
  std::uint8_t type = 0;
  std::uint8_t flags = 0;
  std::uint16_t options = 0;
  std::uint8_t extra_flags = 0;
  bool block_walk = false;  // AC1006 entities inside block definitions carry no handle
  double elevation = 0.0;   // set by decode_common for the type's layout

  bool option(unsigned bit) const { return (options & bit) != 0; }
  bool from_ac1006() const { return version >= VER_AC1006; }
  bool from_ac1009() const { return version >= VER_AC1009; }
  // From AC1006 on, flags bit 0x04 marks the points of lines, points, 3D
  // lines and 3D faces as two-dimensional.
  bool points_have_z() const { return from_ac1006() && (flags & 0x04) == 0; }
};

// The layouts, by the kind of record they decode.
enum class Layout : std::uint8_t {
  none,  // a record whose body the version does not define, or no body
  line, point, circle, shape, text, arc, trace, solid, block_begin, block_end, insert,
  attribute_definition, attribute, sequence_end, polyline, vertex, line3d, face3d, dimension, viewport,
};

// The layout of a record type in a version. AC1002 drawings know nothing
// of types 21 to 23, nor drawings before AC1009 of type 24: their bodies
// are framed but not decoded.
constexpr Layout layout_of(unsigned type, std::int16_t version) {
  switch (type) {
    case 1: return Layout::line;
    case 2: return Layout::point;
    case 3: return Layout::circle;
    case 4: return Layout::shape;
    case 7: return Layout::text;
    case 8: return Layout::arc;
    case 9: return Layout::trace;
    case 11: return Layout::solid;
    case 12: return Layout::block_begin;
    case 13: return Layout::block_end;
    case 14: return Layout::insert;
    case 15: return Layout::attribute_definition;
    case 16: return Layout::attribute;
    case 17: return Layout::sequence_end;
    case 19: return Layout::polyline;
    case 20: return Layout::vertex;
    case 21: return version > VER_AC1002 ? Layout::line3d : Layout::none;
    case 22: return version > VER_AC1002 ? Layout::face3d : Layout::none;
    case 23: return version > VER_AC1002 ? Layout::dimension : Layout::none;
    case 24: return version >= VER_AC1009 ? Layout::viewport : Layout::none;
    default: return Layout::none;
  }
}

template <class In>
[[gnu::always_inline]] inline Point2 take_xy(In& in) {
  const double x = in.take_double();
  const double y = in.take_double();
  return {x, y};
}
template <class In>
[[gnu::always_inline]] inline Point3 take_xy_at(In& in, double z) {
  const Point2 p = take_xy(in);
  return {p.x, p.y, z};
}
template <class In>
[[gnu::always_inline]] inline Point3 take_xyz(In& in) {
  const Point2 p = take_xy(in);
  return {p.x, p.y, in.take_double()};
}

// The common optional fields that the flags announce, before the type's
// own: colour, linetype, elevation, thickness, handle, and in AC1009 the
// extra word. Sets the context's elevation.
template <class In, class Out>
[[gnu::always_inline]] inline void decode_common(In& in, RecordContext& c, Out& out) {
  const unsigned flags = c.flags;
  out.reset_extrusion();
  int color = -1;  // absent
  if (flags & 0x01) color = in.take_byte();
  out.color(color);
  std::uint16_t linetype = 256;
  if (flags & 0x02) linetype = c.from_ac1009() ? in.take_word() : in.take_byte();
  out.linetype_index(linetype);
  // From AC1006 on, lines, points, 3D lines and 3D faces use this flag to
  // say that their points carry no z; they have no elevation field.
  double elevation = 0.0;
  if (flags & 0x04) {
    const unsigned type = c.type;
    const bool flat_type = type == 1 || type == 2 || type == 21 || type == 22;
    if (!c.from_ac1006() || !flat_type) elevation = in.take_double();
  }
  c.elevation = elevation;
  out.elevation(elevation);
  out.thickness((flags & 0x08) != 0 ? in.take_double() : 0.0);
  // AC1006 entities inside block definitions carry no handle.
  const bool handles = c.from_ac1009() || (c.version == VER_AC1006 && !c.block_walk);
  if (handles && (flags & 0x20)) {
    const auto n = static_cast<std::int8_t>(in.take_byte());
    const bool valid = n >= 0 && n <= 8;
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = valid && i >= 8 - n ? in.take_byte() : 0;
    out.handle(n, bytes);
  } else {
    out.no_handle();
  }
  if (c.from_ac1009() && (c.extra_flags & 0x04)) out.extra_word(in.take_word());
  else out.no_extra_word();
}

template <class In, class Out>
[[gnu::always_inline]] inline void take_extrusion(In& in, Out&& out) {
  out.extrusion(take_xyz(in));
}

template <class In, class Out>
[[gnu::always_inline]] inline void line(In& in, const RecordContext& c, Out&& out) {
  const bool z = c.points_have_z();
  const Point2 a = take_xy(in);
  out.point1({a.x, a.y, z ? in.take_double() : c.elevation});
  const Point2 b = take_xy(in);
  out.point2({b.x, b.y, z ? in.take_double() : c.elevation});
  if (c.from_ac1006() && c.option(1)) take_extrusion(in, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void point(In& in, const RecordContext& c, Out&& out) {
  const Point2 a = take_xy(in);
  out.point1({a.x, a.y, c.points_have_z() ? in.take_double() : c.elevation});
  // One bit for both the extrusion and the rotation.
  double rotation = 0.0;
  if (c.from_ac1006() && c.option(1)) {
    take_extrusion(in, out);
    rotation = in.take_double();
  }
  out.rotation(rotation);
}

template <class In, class Out>
[[gnu::always_inline]] inline void circle(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.radius(in.take_double());
  if (c.from_ac1006() && c.option(1)) take_extrusion(in, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void shape(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.size(in.take_double());
  out.shape_number(in.take_byte());
  out.rotation(c.option(1) ? in.take_double() : 0.0);
  out.shape_style(in.take_byte());
  // Option bit 2 is not used by this type.
  std::optional<double> xscale, oblique;
  if (c.from_ac1006()) {
    if (c.option(4)) xscale = in.take_double();
    if (c.option(8)) oblique = in.take_double();
  }
  out.shape_xscale(xscale);
  out.shape_oblique(oblique);
  if (c.from_ac1006() && c.option(16)) take_extrusion(in, out);
}

// The optional fields that text and types 15 and 16 share, walked from
// option bit `m` upward.
template <class In, class Out>
[[gnu::always_inline]] inline void text_options(In& in, const RecordContext& c, unsigned m, Out&& out) {
  out.rotation(c.option(m) ? in.take_double() : 0.0);
  out.width_factor(c.option(2 * m) ? in.take_double() : 1.0);
  out.oblique(c.option(4 * m) ? in.take_double() : 0.0);
  out.style_index(c.option(8 * m) ? in.take_byte() : 0);
  out.generation(c.option(16 * m) ? in.take_byte() : 0);
  out.halign(c.option(32 * m) ? in.take_byte() : 0);
  std::optional<Point2> alignment;
  if (c.option(64 * m)) alignment = take_xy(in);
  out.alignment_point(alignment);
  if (c.from_ac1006() && c.option(128 * m)) take_extrusion(in, out);
  out.valign(c.from_ac1009() && c.option(256 * m) ? in.take_byte() : 0);
}

template <class In, class Out>
[[gnu::always_inline]] inline void text(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.height(in.take_double());
  out.text(in.take_text());
  text_options(in, c, 1, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void arc(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.radius(in.take_double());
  out.start_angle(in.take_double());
  out.end_angle(in.take_double());
  if (c.from_ac1006() && c.option(1)) take_extrusion(in, out);
}

// Traces and solids: the record stores no z for its corners, all four lie
// at the elevation.
template <class In, class Out>
[[gnu::always_inline]] inline void corners(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.point2(take_xy_at(in, c.elevation));
  out.point3(take_xy_at(in, c.elevation));
  out.point4(take_xy_at(in, c.elevation));
  if (c.from_ac1006() && c.option(1)) take_extrusion(in, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void block_begin(In& in, const RecordContext& c, Out&& out) {
  const Point2 base = take_xy(in);
  out.base_point({base.x, base.y, c.from_ac1006() && c.option(1) ? in.take_double() : c.elevation});
  std::string_view xref, name;
  if (c.from_ac1009()) {
    if (c.option(2)) xref = in.take_text();
    if (c.option(4)) name = in.take_text();
  }
  out.xref_path(xref);
  out.block_name(name);
}

template <class In, class Out>
[[gnu::always_inline]] inline void insert(In& in, const RecordContext& c, Out&& out) {
  // Attributes follow a reference with this bit, closed by a sequence end.
  out.attributes_follow((c.flags & 0x80) != 0);
  out.block_index(in.take_word());
  out.point1(take_xy_at(in, c.elevation));
  out.xscale(c.option(1) ? in.take_double() : 1.0);
  out.yscale(c.option(2) ? in.take_double() : 1.0);
  out.rotation(c.option(4) ? in.take_double() : 0.0);
  out.zscale(c.option(8) ? in.take_double() : 1.0);
  out.column_count(c.option(16) ? in.take_word() : 1);
  out.row_count(c.option(32) ? in.take_word() : 1);
  out.column_spacing(c.option(64) ? in.take_double() : 0.0);
  out.row_spacing(c.option(128) ? in.take_double() : 0.0);
  if (c.from_ac1006() && c.option(256)) take_extrusion(in, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void attribute_definition(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.height(in.take_double());
  out.default_value(in.take_text());
  out.prompt(in.take_text());
  out.tag(in.take_text());
  out.attribute_flags(in.take_byte());
  // Option bit 1 is not used by this type.
  text_options(in, c, 2, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void attribute(In& in, const RecordContext& c, Out&& out) {
  out.point1(take_xy_at(in, c.elevation));
  out.height(in.take_double());
  out.value(in.take_text());
  out.tag(in.take_text());
  out.attribute_flags(in.take_byte());
  out.field_length(c.option(1) ? in.take_byte() : 0);
  text_options(in, c, 2, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void sequence_end(In& in, const RecordContext& c, Out&& out) {
  out.at_elevation(c.elevation);
  // The end of an open sequence carries a 32-bit value that nothing uses.
  if (out.sequence_open()) in.take_long();
  out.close_sequence();
}

template <class In, class Out>
[[gnu::always_inline]] inline void polyline(In& in, const RecordContext& c, Out&& out) {
  // Vertices follow every polyline, closed by a sequence end.
  out.open_polyline(c.elevation);
  out.polyline_flags(c.option(1) ? in.take_byte() : 0);
  out.start_width(c.option(2) ? in.take_double() : 0.0);
  out.end_width(c.option(4) ? in.take_double() : 0.0);
  const bool later = c.from_ac1006();
  if (later && c.option(8)) take_extrusion(in, out);
  out.m_count(later && c.option(16) ? in.take_word() : 0);
  out.n_count(later && c.option(32) ? in.take_word() : 0);
  out.m_density(later && c.option(64) ? in.take_word() : 0);
  out.n_density(later && c.option(128) ? in.take_word() : 0);
  out.smooth_type(later && c.option(256) ? in.take_word() : 0);
}

template <class In, class Out>
[[gnu::always_inline]] inline void vertex(In& in, const RecordContext& c, Out&& out) {
  // An AC1009 face record names up to four vertices instead of a point.
  const bool face_record = c.from_ac1009() && c.option(0x4000);
  out.point1(face_record ? Point3{0.0, 0.0, c.elevation} : take_xy_at(in, c.elevation));
  std::optional<double> start_width, end_width;
  if (c.option(1)) start_width = in.take_double();
  if (c.option(2)) end_width = in.take_double();
  out.vertex_start_width(start_width);
  out.vertex_end_width(end_width);
  out.bulge(c.option(4) ? in.take_double() : 0.0);
  out.vertex_flags(c.option(8) ? in.take_byte() : 0);
  out.tangent(c.option(16) ? in.take_double() : 0.0);
  out.no_faces();
  if (!c.from_ac1006()) return;
  if (!face_record) {
    if (c.option(32)) take_extrusion(in, out);
    return;
  }
  for (unsigned i = 0; i < 4; ++i)
    if (c.option(32u << i)) out.face_vertex(i, in.take_word());
}

template <class In, class Out>
[[gnu::always_inline]] inline void line3d(In& in, const RecordContext& c, Out&& out) {
  if (!c.from_ac1006()) {
    // Option bits 1 and 2 tell which end has a z.
    const Point2 a = take_xy(in);
    out.point1({a.x, a.y, c.option(1) ? in.take_double() : 0.0});
    const Point2 b = take_xy(in);
    out.point2({b.x, b.y, c.option(2) ? in.take_double() : 0.0});
    return;
  }
  const bool z = c.points_have_z();
  const Point2 a = take_xy(in);
  out.point1({a.x, a.y, z ? in.take_double() : 0.0});
  const Point2 b = take_xy(in);
  out.point2({b.x, b.y, z ? in.take_double() : 0.0});
  if (c.option(1)) take_extrusion(in, out);
}

template <class In, class Out>
[[gnu::always_inline]] inline void face3d(In& in, const RecordContext& c, Out&& out) {
  // Before AC1006 option bits 1, 2, 4 and 8 tell which corner has a z;
  // from AC1006 on all of them have one unless the flags say the face is
  // flat, and option bit 1 tells that the edge flags follow.
  const bool later = c.from_ac1006();
  const bool z = c.points_have_z();
  const auto corner = [&](unsigned bit) {
    const Point2 p = take_xy(in);
    return Point3{p.x, p.y, (later ? z : c.option(bit)) ? in.take_double() : 0.0};
  };
  out.point1(corner(1));
  out.point2(corner(2));
  out.point3(corner(4));
  out.point4(corner(8));
  out.edge_flags(later && c.option(1) ? in.take_word() : 0);
}

template <class In, class Out>
[[gnu::always_inline]] inline void dimension(In& in, const RecordContext& c, Out&& out) {
  const bool later = c.from_ac1006();
  out.at_elevation(c.elevation);
  out.dimension_block(in.take_word());
  // Before AC1006 the point has no z of its own: it lies at the elevation.
  const Point2 a = take_xy(in);
  out.defpoint({a.x, a.y, later ? in.take_double() : c.elevation});
  out.text_midpoint(take_xy(in), c.elevation);
  std::optional<Point2> insert;
  if (c.option(1)) insert = take_xy(in);
  out.dimension_insert(insert, c.elevation);
  out.dimtype(c.option(2) ? in.take_byte() : 0);
  out.dimension_text(c.option(4) ? in.take_text() : std::string_view());
  for (unsigned k = 0; k < 3; ++k) {
    std::optional<Point3> p;
    if (c.option(8u << k)) {
      const Point2 xy = take_xy(in);
      p = Point3{xy.x, xy.y, later ? in.take_double() : 0.0};
    }
    out.defpoint_with_z(k, p);
  }
  std::optional<Point3> fifth;
  if (c.option(64)) fifth = take_xy_at(in, later ? c.elevation : 0.0);
  out.defpoint5(fifth);
  std::optional<double> leader, angle, oblique, rotation, direction;
  std::optional<std::int16_t> style;
  if (c.option(128)) leader = in.take_double();
  if (c.option(256)) angle = in.take_double();
  if (later) {
    // Which of the three angles is which rests on the order DXF gives
    // them: the one AC1006 drawings have already is the direction.
    if (c.from_ac1009() && c.option(512)) oblique = in.take_double();
    if (c.from_ac1009() && c.option(1024)) rotation = in.take_double();
    if (c.option(8192)) direction = in.take_double();
    if (c.option(16384)) take_extrusion(in, out);
    if (c.from_ac1009() && c.option(32768)) style = static_cast<std::int16_t>(in.take_word());
  }
  out.leader_length(leader);
  out.dimension_angle(angle);
  out.oblique_angle(oblique);
  out.text_rotation(rotation);
  out.horizontal_direction(direction);
  out.dimstyle_index(style);
}

template <class In, class Out>
[[gnu::always_inline]] inline void viewport(In& in, const RecordContext&, Out&& out) {
  out.viewport_center(take_xyz(in));
  out.viewport_width(in.take_double());
  out.viewport_height(in.take_double());
  out.viewport_id(in.take_word());
}

// Decodes the type's own fields by its layout into the destination that
// `dest` gives for it (dest.line() for a line, and so on).
template <class In, class Dest>
[[gnu::always_inline]] inline void decode_type(Layout layout, In& in, const RecordContext& c, Dest& dest) {
  switch (layout) {
    case Layout::none: return;
    case Layout::line: line(in, c, dest.line()); return;
    case Layout::point: point(in, c, dest.point()); return;
    case Layout::circle: circle(in, c, dest.circle()); return;
    case Layout::shape: shape(in, c, dest.shape()); return;
    case Layout::text: text(in, c, dest.text()); return;
    case Layout::arc: arc(in, c, dest.arc()); return;
    case Layout::trace: corners(in, c, dest.trace()); return;
    case Layout::solid: corners(in, c, dest.solid()); return;
    case Layout::block_begin: block_begin(in, c, dest.block_begin()); return;
    case Layout::block_end: return;  // a block end has no fields
    case Layout::insert: insert(in, c, dest.insert()); return;
    case Layout::attribute_definition: attribute_definition(in, c, dest.attribute_definition()); return;
    case Layout::attribute: attribute(in, c, dest.attribute()); return;
    case Layout::sequence_end: sequence_end(in, c, dest.sequence_end()); return;
    case Layout::polyline: polyline(in, c, dest.polyline()); return;
    case Layout::vertex: vertex(in, c, dest.vertex()); return;
    case Layout::line3d: line3d(in, c, dest.line3d()); return;
    case Layout::face3d: face3d(in, c, dest.face3d()); return;
    case Layout::dimension: dimension(in, c, dest.dimension()); return;
    case Layout::viewport: viewport(in, c, dest.viewport()); return;
  }
}

}  // namespace karvel::detail::layouts
