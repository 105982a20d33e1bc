/*
 * Carries decoded record fields into the public entity objects. The walk asks object_for for the
 * object that fits a layout, then decode_fields runs the common layout through a CommonOut on that
 * object and the type's layout through the adapter that EntityFields returns for it. Adapters hold
 * only references, so whatever they set lands straight in EntityObjects. Table indexes are kept
 * beside the names looked up for them, and an index the table lacks gives an empty name, not an
 * error. Inserts, polylines and sequence ends share one flag, sequence_open, so records have to be
 * decoded in the order the walk meets them.
 */
#pragma once
// The public structs as the destination of the record layouts
// (entities/entity_layouts.h): one small adapter per kind over the walk's
// object of that kind, setting every field the layout gives, so that the
// object filled in place holds nothing of the record before. Not
// installed.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/drawing_impl.h"
#include "entities/entity_layouts.h"
#include "format/header_variables.h"
#include "karvel/entities.h"
#include "reader/drawing_slot.h"

namespace karvel::detail::fields {

inline Vec3 v3(const Point3& p) { return {p.x, p.y, p.z}; }

// An index past the table yields an empty view, so a record with a damaged index is still handed
// on. Callers store the raw index as well, which lets a user tell a missing entry from an unnamed
// one.
template <class Record>
std::string_view name_at(const std::vector<Record>& table, std::size_t index) {
  return index < table.size() ? std::string_view(table[index].name) : std::string_view();
}

// A text as the record stores it, up to its first NUL.
inline void assign(std::string& to, std::string_view s) {
  // Five stored bytes A, B, NUL, C, D give "AB"; a view without a NUL is taken whole. The length
  // is passed on explicitly because the view need not end in a NUL.
  const std::size_t nul = s.find('\0');
  to.assign(s.data(), nul == std::string_view::npos ? s.size() : nul);
}

// Linetype numbers of by layer and by block: a record without the field
// is by layer; AC1009 stores 16-bit numbers, older versions 8-bit ones.
inline std::string_view linetype_of(const Drawing::Impl& d, std::uint16_t index) {
  // The table is asked before the special numbers: with 300 linetypes, index 256 names entry 256,
  // and only a table of at most 256 entries lets it mean BYLAYER.
  if (index < d.linetypes.size()) return d.linetypes[index].name;
  // 256 does not fit in 8 bits, so in the older versions no stored number can be mistaken for it.
  if (index == 256) return "BYLAYER";
  const bool wide = d.version_index >= VER_AC1009;
  // The version decides the meaning: with a table of 10 linetypes, 255 is BYLAYER before AC1009,
  // but in AC1009 it is merely an index the table lacks and falls through to the empty name.
  if (index == (wide ? 32767 : 255)) return "BYLAYER";
  if (index == (wide ? 32766 : 254)) return "BYBLOCK";
  return {};
}

// The fields that every kind has, which the common layout and the
// extrusion of each type's layout set.
class CommonOut {
 public:
  // The object and the drawing must outlive the adapter, which decode_fields makes afresh for each
  // record.
  CommonOut(EntityCommon& c, const Drawing::Impl& d) : c_(c), d_(d) {}

  // Has to run before extrusion(), which writes nothing for three zeros: without the reset, the
  // object would keep the extrusion of the record it held before.
  void reset_extrusion() { c_.extrusion = Vec3{0.0, 0.0, 1.0}; }
  void color(int stored) {
    // The sign is tested first: -1 becomes kColorByLayer, 0 becomes kColorByBlock, and 7 stays 7.
    c_.color = static_cast<std::int16_t>(stored < 0 ? kColorByLayer : stored == 0 ? kColorByBlock : stored);
  }
  void linetype_index(std::uint16_t v) {
    c_.linetype_index = v;
    c_.linetype = linetype_of(d_, v);
  }
  void elevation(double v) { c_.elevation = v; }
  void thickness(double v) { c_.thickness = v; }
  // Folds the eight bytes highest first, so 00 00 00 00 00 00 01 2F gives 0x12F. The leading
  // argument is not used; all eight bytes count whatever it says.
  void handle(std::int8_t, const std::uint8_t (&bytes)[8]) {
    std::uint64_t h = 0;
    for (std::uint8_t byte : bytes) h = (h << 8) | byte;
    c_.handle = h;
  }
  // Empties the optional instead of storing 0, which keeps a record without a handle distinct from
  // one whose handle is zero.
  void no_handle() { c_.handle.reset(); }
  // Bit 0 alone decides: 0x0003 sets paperspace, 0x0002 clears it.
  void extra_word(std::uint16_t w) { c_.paperspace = (w & 0x0001) != 0; }
  void no_extra_word() { c_.paperspace = false; }
  // An extrusion of three zeros names no plane: the default stays.
  void extrusion(const Point3& p) {
    // The comparison is exact: -0.0 counts as zero, while a NaN does not and is stored as read.
    // One component other than zero is enough, so (0, 0, -1) replaces the default.
    if (!(p.x == 0.0 && p.y == 0.0 && p.z == 0.0)) c_.extrusion = v3(p);
  }

 protected:
  EntityCommon& c_;
  const Drawing::Impl& d_;
};

// Ties the common setters to one kind: c_ in the base and k_ here refer to the same object, the
// first as its EntityCommon part, the second as the full type.
template <class Kind>
class KindOut : public CommonOut {
 public:
  KindOut(Kind& k, const Drawing::Impl& d) : CommonOut(k, d), k_(k) {}

 protected:
  Kind& k_;
};

struct LineOut : KindOut<Line> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.start = v3(p); }
  void point2(const Point3& p) { k_.end = v3(p); }
};
struct Line3DOut : KindOut<Line3D> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.start = v3(p); }
  void point2(const Point3& p) { k_.end = v3(p); }
};
struct PointOut : KindOut<Point> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.location = v3(p); }
  void rotation(double v) { k_.angle = v; }
};
struct CircleOut : KindOut<Circle> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.center = v3(p); }
  void radius(double v) { k_.radius = v; }
};
struct ArcOut : KindOut<Arc> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.center = v3(p); }
  void radius(double v) { k_.radius = v; }
  void start_angle(double v) { k_.start_angle = v; }
  void end_angle(double v) { k_.end_angle = v; }
};
struct ShapeOut : KindOut<Shape> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.insert = v3(p); }
  void size(double v) { k_.size = v; }
  void shape_number(std::uint8_t v) { k_.shape_number = v; }
  void rotation(double v) { k_.rotation = v; }
  void shape_style(std::uint8_t v) {
    k_.style_index = v;
    // For a number beyond the styles the name is empty, while style_index still shows what the
    // record stored.
    k_.style = name_at(d_.styles, v);
  }
  // The optional is assigned whole, so an absent value also clears what the previous shape left
  // here.
  void shape_xscale(std::optional<double> v) { k_.xscale = v; }
  void shape_oblique(std::optional<double> v) { k_.oblique = v; }
};

// Texts, attribute definitions and attributes.
template <class Kind>
struct TextOut : KindOut<Kind> {
  using KindOut<Kind>::KindOut;
  using KindOut<Kind>::k_;
  void point1(const Point3& p) { k_.insert = v3(p); }
  void height(double v) { k_.height = v; }
  void rotation(double v) { k_.rotation = v; }
  void width_factor(double v) { k_.width = v; }
  void oblique(double v) { k_.oblique = v; }
  void style_index(std::uint8_t v) {
    k_.style_index = v;
    // d_ lies in a base that depends on Kind, so unqualified lookup would not find it; `this->`
    // defers the lookup, as the using declaration does for k_.
    k_.style = name_at(this->d_.styles, v);
  }
  void generation(std::uint8_t v) { k_.text_generation_flag = v; }
  void halign(std::uint8_t v) { k_.halign = v; }
  void valign(std::uint8_t v) { k_.valign = v; }
  void alignment_point(std::optional<Point2> p) {
    // Both branches write: without the reset, a text lacking the point would show the alignment
    // point of an earlier one.
    if (p) k_.align_point = Vec2{p->x, p->y};
    else k_.align_point.reset();
  }
  void text(std::string_view s) { assign(k_.text, s); }
  // An attribute definition's default and an attribute's value go to the same `text` member that a
  // plain text uses.
  void default_value(std::string_view s) { assign(k_.text, s); }
  // A member function of a class template is compiled only when it is used, so a Kind needs
  // `prompt`, `tag` or `flags` only if its own layout calls the setter.
  void prompt(std::string_view s) { assign(k_.prompt, s); }
  void tag(std::string_view s) { assign(k_.tag, s); }
  void value(std::string_view s) { assign(k_.text, s); }
  void attribute_flags(std::uint8_t v) { k_.flags = v; }
  void field_length(std::uint8_t v) { k_.field_length = v; }
};

// Traces, solids and 3D faces.
template <class Kind>
struct CornersOut : KindOut<Kind> {
  using KindOut<Kind>::KindOut;
  using KindOut<Kind>::k_;
  void point1(const Point3& p) { k_.vtx0 = v3(p); }
  void point2(const Point3& p) { k_.vtx1 = v3(p); }
  void point3(const Point3& p) { k_.vtx2 = v3(p); }
  void point4(const Point3& p) { k_.vtx3 = v3(p); }
  // As in TextOut, compiled only for a kind whose layout calls it; the word is stored unchanged.
  void edge_flags(std::uint16_t v) { k_.invisible = v; }
};

struct BlockBeginOut : KindOut<BlockBegin> {
  using KindOut::KindOut;
  void base_point(const Point3& p) { k_.base_point = v3(p); }
  void xref_path(std::string_view s) { assign(k_.xref_path, s); }
  void block_name(std::string_view s) { assign(k_.name, s); }
};

// Whether a sequence (of vertices, or of attributes) is open: an insert
// with attributes and a polyline open one, a sequence end closes it, and
// an open one's end carries a value more.
struct InsertOut : KindOut<Insert> {
  InsertOut(Insert& k, const Drawing::Impl& d, bool& open) : KindOut(k, d), open_(open) {}
  bool& open_;
  // Raises the flag but does not lower it: an insert without attributes leaves a sequence opened
  // earlier as it was, and closing is left to the sequence end.
  void attributes_follow(bool on) {
    k_.attribs_follow = on;
    if (on) open_ = true;
  }
  void block_index(std::uint16_t v) {
    k_.block_index = v;
    k_.name = name_at(d_.blocks, v);
  }
  void point1(const Point3& p) { k_.insert = v3(p); }
  void xscale(double v) { k_.xscale = v; }
  void yscale(double v) { k_.yscale = v; }
  void zscale(double v) { k_.zscale = v; }
  void rotation(double v) { k_.rotation = v; }
  void column_count(std::uint16_t v) { k_.column_count = v; }
  void row_count(std::uint16_t v) { k_.row_count = v; }
  void column_spacing(double v) { k_.column_spacing = v; }
  void row_spacing(double v) { k_.row_spacing = v; }
};

// A sequence end has no fields of its own; the value an open one carries
// is read by no one, but it takes bytes of the body.
struct SequenceEndOut : KindOut<SequenceEnd> {
  SequenceEndOut(SequenceEnd& k, const Drawing::Impl& d, bool& open) : KindOut(k, d), open_(open) {}
  bool& open_;
  void at_elevation(double) {}
  // Must be asked before close_sequence() clears the flag, as the answer tells whether the body
  // holds the additional value.
  bool sequence_open() const { return open_; }
  void close_sequence() { open_ = false; }
};

struct PolylineOut : KindOut<Polyline> {
  PolylineOut(Polyline& k, const Drawing::Impl& d, bool& open) : KindOut(k, d), open_(open) {}
  bool& open_;
  // Opens the sequence unconditionally, unlike an insert, and drops the value passed in.
  void open_polyline(double) { open_ = true; }
  void polyline_flags(std::uint8_t v) { k_.flags = v; }
  void start_width(double v) { k_.default_start_width = v; }
  void end_width(double v) { k_.default_end_width = v; }
  void m_count(std::uint16_t v) { k_.m_count = v; }
  void n_count(std::uint16_t v) { k_.n_count = v; }
  void m_density(std::uint16_t v) { k_.m_smooth_density = v; }
  void n_density(std::uint16_t v) { k_.n_smooth_density = v; }
  void smooth_type(std::uint16_t v) { k_.smooth_type = v; }
};

struct VertexOut : KindOut<Vertex> {
  using KindOut::KindOut;
  void point1(const Point3& p) { k_.location = v3(p); }
  // An absent width stays empty and so differs from a stored width of 0.
  void vertex_start_width(std::optional<double> v) { k_.start_width = v; }
  void vertex_end_width(std::optional<double> v) { k_.end_width = v; }
  void bulge(double v) { k_.bulge = v; }
  void vertex_flags(std::uint8_t v) { k_.flags = v; }
  void tangent(double v) { k_.tangent = v; }
  // Has to come before the first face_vertex(), which only counts upwards. Zeroing every entry
  // keeps corners of the previous vertex out of those not set again.
  void no_faces() {
    k_.face_count = 0;
    for (std::int16_t& f : k_.face) f = 0;
  }
  // `i` must lie within k_.face. The count is of calls, not the highest index: after no_faces(),
  // index 0 with 5 and index 2 with 65533 give face_count 2, face[0] 5, face[1] 0 and face[2] -3,
  // since the cast turns the upper half of the 16-bit range negative.
  void face_vertex(unsigned i, std::uint16_t v) {
    k_.face[i] = static_cast<std::int16_t>(v);
    ++k_.face_count;
  }
};

struct DimensionOut : KindOut<Dimension> {
  using KindOut::KindOut;
  void at_elevation(double) {}
  void dimension_block(std::uint16_t v) {
    k_.block_index = v;
    k_.geometry = name_at(d_.blocks, v);
  }
  void defpoint(const Point3& p) { k_.defpoint = v3(p); }
  // The point comes with two coordinates and its z apart; dimension_insert joins the two in the
  // same way.
  void text_midpoint(const Point2& p, double z) { k_.text_midpoint = Vec3{p.x, p.y, z}; }
  void dimension_insert(std::optional<Point2> p, double z) {
    if (p) k_.insert = Vec3{p->x, p->y, z};
    else k_.insert.reset();
  }
  void dimtype(std::uint8_t v) { k_.dimtype = v; }
  void dimension_text(std::string_view s) { assign(k_.text, s); }
  void defpoint_with_z(unsigned k, std::optional<Point3> p) {
    // `k` counts from 0, so 0 is defpoint2 and 2 is defpoint4; it must stay below 3. defpoint and
    // defpoint5 have setters of their own.
    std::optional<Vec3>* const points[3] = {&k_.defpoint2, &k_.defpoint3, &k_.defpoint4};
    if (p) *points[k] = v3(*p);
    else points[k]->reset();
  }
  void defpoint5(std::optional<Point3> p) {
    if (p) k_.defpoint5 = v3(*p);
    else k_.defpoint5.reset();
  }
  void leader_length(std::optional<double> v) { k_.leader_length = v; }
  void dimension_angle(std::optional<double> v) { k_.angle = v; }
  void oblique_angle(std::optional<double> v) { k_.oblique_angle = v; }
  void text_rotation(std::optional<double> v) { k_.text_rotation = v; }
  void horizontal_direction(std::optional<double> v) { k_.horizontal_direction = v; }
  // Only the number is kept; no name is looked up for it.
  void dimstyle_index(std::optional<std::int16_t> v) { k_.dimstyle_index = v; }
};

struct ViewportOut : KindOut<Viewport> {
  using KindOut::KindOut;
  void viewport_center(const Point3& p) { k_.center = v3(p); }
  void viewport_width(double v) { k_.width = v; }
  void viewport_height(double v) { k_.height = v; }
  void viewport_id(std::uint16_t v) { k_.id = v; }
};

// One object of each kind, filled in place record after record.
struct EntityObjects {
  // The walk's `current` points at one of these objects, so what it shows is overwritten when a
  // later record of the same kind is decoded.
  Line line;
  Point point;
  Circle circle;
  Shape shape;
  Text text;
  Arc arc;
  Trace trace;
  Solid solid;
  BlockBegin block_begin;
  // EntityFields has no adapter for this kind: object_for hands the object out, and its fields are
  // the common ones.
  BlockEnd block_end;
  Insert insert;
  AttributeDefinition attribute_definition;
  Attribute attribute;
  SequenceEnd sequence_end;
  Polyline polyline;
  Vertex vertex;
  Line3D line3d;
  Face3D face3d;
  Dimension dimension;
  Viewport viewport;
  OtherRecord other;     // a record with a body whose kind the version does not define
  OtherRecord one_byte;  // a one-byte record: its type and place alone
  // Carried from record to record. Decoding a record may change it, so the walk copies it
  // beforehand and gives missing_fields that earlier state. A new walk starts with false, as the
  // objects are rebuilt when a used scratch is given back.
  bool sequence_open = false;  // a polyline's or an insert's sequence has not ended yet
};

// The destination that the layouts' dispatch asks for each kind.
class EntityFields {
 public:
  EntityFields(EntityObjects& o, const Drawing::Impl& d) : o_(o), d_(d) {}
  LineOut line() { return {o_.line, d_}; }
  PointOut point() { return {o_.point, d_}; }
  CircleOut circle() { return {o_.circle, d_}; }
  ShapeOut shape() { return {o_.shape, d_}; }
  TextOut<Text> text() { return {o_.text, d_}; }
  ArcOut arc() { return {o_.arc, d_}; }
  CornersOut<Trace> trace() { return {o_.trace, d_}; }
  CornersOut<Solid> solid() { return {o_.solid, d_}; }
  BlockBeginOut block_begin() { return {o_.block_begin, d_}; }
  // The insert, polyline and sequence end adapters all get this one flag by reference, which is
  // how a sequence end learns what an earlier record opened.
  InsertOut insert() { return {o_.insert, d_, o_.sequence_open}; }
  TextOut<AttributeDefinition> attribute_definition() { return {o_.attribute_definition, d_}; }
  TextOut<Attribute> attribute() { return {o_.attribute, d_}; }
  SequenceEndOut sequence_end() { return {o_.sequence_end, d_, o_.sequence_open}; }
  PolylineOut polyline() { return {o_.polyline, d_, o_.sequence_open}; }
  VertexOut vertex() { return {o_.vertex, d_}; }
  Line3DOut line3d() { return {o_.line3d, d_}; }
  CornersOut<Face3D> face3d() { return {o_.face3d, d_}; }
  DimensionOut dimension() { return {o_.dimension, d_}; }
  ViewportOut viewport() { return {o_.viewport, d_}; }

 private:
  EntityObjects& o_;
  const Drawing::Impl& d_;
};

// The walk's object for a layout, and its alternative of Entity.
inline EntityCommon& object_for(layouts::Layout layout, EntityObjects& o, std::size_t& index) {
  using layouts::Layout;
  // Object and index must name the same type in every case, because the walk builds an EntityRef
  // from the pair. With no default label, a compiler that warns of unhandled enumerators can point
  // to a Layout added without its case.
  switch (layout) {
    case Layout::none: index = entity_index<OtherRecord>(); return o.other;
    case Layout::line: index = entity_index<Line>(); return o.line;
    case Layout::point: index = entity_index<Point>(); return o.point;
    case Layout::circle: index = entity_index<Circle>(); return o.circle;
    case Layout::shape: index = entity_index<Shape>(); return o.shape;
    case Layout::text: index = entity_index<Text>(); return o.text;
    case Layout::arc: index = entity_index<Arc>(); return o.arc;
    case Layout::trace: index = entity_index<Trace>(); return o.trace;
    case Layout::solid: index = entity_index<Solid>(); return o.solid;
    case Layout::block_begin: index = entity_index<BlockBegin>(); return o.block_begin;
    case Layout::block_end: index = entity_index<BlockEnd>(); return o.block_end;
    case Layout::insert: index = entity_index<Insert>(); return o.insert;
    case Layout::attribute_definition: index = entity_index<AttributeDefinition>(); return o.attribute_definition;
    case Layout::attribute: index = entity_index<Attribute>(); return o.attribute;
    case Layout::sequence_end: index = entity_index<SequenceEnd>(); return o.sequence_end;
    case Layout::polyline: index = entity_index<Polyline>(); return o.polyline;
    case Layout::vertex: index = entity_index<Vertex>(); return o.vertex;
    case Layout::line3d: index = entity_index<Line3D>(); return o.line3d;
    case Layout::face3d: index = entity_index<Face3D>(); return o.face3d;
    case Layout::dimension: index = entity_index<Dimension>(); return o.dimension;
    case Layout::viewport: index = entity_index<Viewport>(); return o.viewport;
  }
  // Reached by a value that matches no case; it is treated like Layout::none.
  index = entity_index<OtherRecord>();
  return o.other;
}

// A record's fields, the common ones and its type's, from `in` into the
// object `c` of its kind among `objects`.
template <class In>
[[gnu::always_inline]] inline void decode_fields(layouts::Layout layout, In& in, layouts::RecordContext& context, EntityObjects& objects,
                   EntityCommon& c, const Drawing::Impl& d) {
  // `c` must be what object_for returned for this same layout: EntityFields picks its object from
  // `objects` by itself, and with another `c` the common and the type's fields would land in
  // different objects.
  CommonOut common(c, d);
  // Runs first: it sets the elevation in the context, and the type's layout reads on from where it
  // leaves the cursor.
  layouts::decode_common(in, context, common);
  EntityFields out(objects, d);
  // Where the cursor stops tells the walk how well the body fitted: in a body of 40 bytes, a stop
  // at 36 gives bytes_over 4, and a position beyond the bytes held sends the record to
  // missing_fields.
  layouts::decode_type(layout, in, context, out);
}

}  // namespace karvel::detail::fields
