#pragma once
// The fields of each kind that a record stores in its body, as the public
// structs name them, in the order of the bits of
// EntityCommon::missing_fields: the common ones first, then the kind's
// own. each_field(a, b, f) calls f(name, a's field, b's field) for each in
// turn, so that one list serves for the names and for comparing two
// decodings of one record. Fields taken from the record header (the
// layer, the flags, "attributes follow") and names looked up by an index
// are not listed: the header is always whole, and a name follows its
// index. Not installed.
#include <array>
#include <cstdint>

#include "karvel/entities.h"

namespace karvel::detail::fields {

template <class F>
void common_fields(const EntityCommon& a, const EntityCommon& b, F& f) {
  f("color", a.color, b.color);
  f("linetype_index", a.linetype_index, b.linetype_index);
  f("elevation", a.elevation, b.elevation);
  f("thickness", a.thickness, b.thickness);
  f("handle", a.handle, b.handle);
  f("paperspace", a.paperspace, b.paperspace);
  f("extrusion", a.extrusion, b.extrusion);
}

// What texts, attribute definitions and attributes share: the insertion
// point and height before their texts, the options after them.
template <class F>
void text_head(const TextProperties& a, const TextProperties& b, F& f) {
  f("insert", a.insert, b.insert);
  f("height", a.height, b.height);
}
template <class F>
void text_options(const TextProperties& a, const TextProperties& b, F& f) {
  f("rotation", a.rotation, b.rotation);
  f("width_factor", a.width_factor, b.width_factor);
  f("oblique", a.oblique, b.oblique);
  f("style_index", a.style_index, b.style_index);
  f("generation", a.generation, b.generation);
  f("halign", a.halign, b.halign);
  f("align_point", a.align_point, b.align_point);
  f("valign", a.valign, b.valign);
}

template <class Kind>
void corner_fields(const Kind& a, const Kind& b, auto& f) {
  f("vtx0", a.vtx0, b.vtx0);
  f("vtx1", a.vtx1, b.vtx1);
  f("vtx2", a.vtx2, b.vtx2);
  f("vtx3", a.vtx3, b.vtx3);
}

// A vertex's face: its count and its four places, as one field.
inline std::array<std::int16_t, 5> face_of(const Vertex& v) {
  return {v.face_count, v.face[0], v.face[1], v.face[2], v.face[3]};
}

template <class F>
struct OwnFields {
  F& f;
  void operator()(const Line& a, const Line& b) const {
    f("start", a.start, b.start);
    f("end", a.end, b.end);
  }
  void operator()(const Line3D& a, const Line3D& b) const {
    f("start", a.start, b.start);
    f("end", a.end, b.end);
  }
  void operator()(const Point& a, const Point& b) const {
    f("location", a.location, b.location);
    f("angle", a.angle, b.angle);
  }
  void operator()(const Circle& a, const Circle& b) const {
    f("center", a.center, b.center);
    f("radius", a.radius, b.radius);
  }
  void operator()(const Arc& a, const Arc& b) const {
    f("center", a.center, b.center);
    f("radius", a.radius, b.radius);
    f("start_angle", a.start_angle, b.start_angle);
    f("end_angle", a.end_angle, b.end_angle);
  }
  void operator()(const Shape& a, const Shape& b) const {
    f("insert", a.insert, b.insert);
    f("size", a.size, b.size);
    f("shape_number", a.shape_number, b.shape_number);
    f("rotation", a.rotation, b.rotation);
    f("style_index", a.style_index, b.style_index);
    f("xscale", a.xscale, b.xscale);
    f("oblique", a.oblique, b.oblique);
  }
  void operator()(const Text& a, const Text& b) const {
    text_head(a, b, f);
    f("text", a.text, b.text);
    text_options(a, b, f);
  }
  void operator()(const AttributeDefinition& a, const AttributeDefinition& b) const {
    text_head(a, b, f);
    f("default_value", a.default_value, b.default_value);
    f("prompt", a.prompt, b.prompt);
    f("tag", a.tag, b.tag);
    f("attribute_flags", a.attribute_flags, b.attribute_flags);
    text_options(a, b, f);
  }
  void operator()(const Attribute& a, const Attribute& b) const {
    text_head(a, b, f);
    f("value", a.value, b.value);
    f("tag", a.tag, b.tag);
    f("attribute_flags", a.attribute_flags, b.attribute_flags);
    f("field_length", a.field_length, b.field_length);
    text_options(a, b, f);
  }
  void operator()(const Trace& a, const Trace& b) const { corner_fields(a, b, f); }
  void operator()(const Solid& a, const Solid& b) const { corner_fields(a, b, f); }
  void operator()(const Face3D& a, const Face3D& b) const {
    corner_fields(a, b, f);
    f("invisible_edges", a.invisible_edges, b.invisible_edges);
  }
  void operator()(const BlockBegin& a, const BlockBegin& b) const {
    f("base_point", a.base_point, b.base_point);
    f("xref_path", a.xref_path, b.xref_path);
    f("name", a.name, b.name);
  }
  void operator()(const Insert& a, const Insert& b) const {
    f("block_index", a.block_index, b.block_index);
    f("insert", a.insert, b.insert);
    f("xscale", a.xscale, b.xscale);
    f("yscale", a.yscale, b.yscale);
    f("zscale", a.zscale, b.zscale);
    f("rotation", a.rotation, b.rotation);
    f("column_count", a.column_count, b.column_count);
    f("row_count", a.row_count, b.row_count);
    f("column_spacing", a.column_spacing, b.column_spacing);
    f("row_spacing", a.row_spacing, b.row_spacing);
  }
  void operator()(const Polyline& a, const Polyline& b) const {
    f("polyline_flags", a.polyline_flags, b.polyline_flags);
    f("start_width", a.start_width, b.start_width);
    f("end_width", a.end_width, b.end_width);
    f("m_count", a.m_count, b.m_count);
    f("n_count", a.n_count, b.n_count);
    f("m_density", a.m_density, b.m_density);
    f("n_density", a.n_density, b.n_density);
    f("smooth_type", a.smooth_type, b.smooth_type);
  }
  void operator()(const Vertex& a, const Vertex& b) const {
    f("location", a.location, b.location);
    f("start_width", a.start_width, b.start_width);
    f("end_width", a.end_width, b.end_width);
    f("bulge", a.bulge, b.bulge);
    f("vertex_flags", a.vertex_flags, b.vertex_flags);
    f("tangent", a.tangent, b.tangent);
    f("face", face_of(a), face_of(b));
  }
  void operator()(const Dimension& a, const Dimension& b) const {
    f("block_index", a.block_index, b.block_index);
    f("defpoint", a.defpoint, b.defpoint);
    f("text_midpoint", a.text_midpoint, b.text_midpoint);
    f("insert", a.insert, b.insert);
    f("dimtype", a.dimtype, b.dimtype);
    f("text", a.text, b.text);
    f("defpoint2", a.defpoint2, b.defpoint2);
    f("defpoint3", a.defpoint3, b.defpoint3);
    f("defpoint4", a.defpoint4, b.defpoint4);
    f("defpoint5", a.defpoint5, b.defpoint5);
    f("leader_length", a.leader_length, b.leader_length);
    f("angle", a.angle, b.angle);
    f("oblique_angle", a.oblique_angle, b.oblique_angle);
    f("text_rotation", a.text_rotation, b.text_rotation);
    f("horizontal_direction", a.horizontal_direction, b.horizontal_direction);
    f("dimstyle_index", a.dimstyle_index, b.dimstyle_index);
  }
  void operator()(const Viewport& a, const Viewport& b) const {
    f("center", a.center, b.center);
    f("width", a.width, b.width);
    f("height", a.height, b.height);
    f("id", a.id, b.id);
  }
  // Kinds without fields of their own.
  void operator()(const BlockEnd&, const BlockEnd&) const {}
  void operator()(const SequenceEnd&, const SequenceEnd&) const {}
  void operator()(const OtherRecord&, const OtherRecord&) const {}
};

// Every field of two entities of one kind, in turn.
template <class Kind, class F>
void each_field(const Kind& a, const Kind& b, F& f) {
  common_fields(a, b, f);
  OwnFields<F>{f}(a, b);
}

// The same for an entity of whatever kind, against itself.
template <class F>
void each_field(EntityRef entity, F& f) {
  entity.visit([&f](const auto& k) { each_field(k, k, f); });
}

}  // namespace karvel::detail::fields
