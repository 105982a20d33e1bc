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

// A field under its member's own name, so that the names are the public
// structs' (and so the JSON's) by construction.
#define KARVEL_FIELD(member) f(#member, a.member, b.member)

template <class F>
void common_fields(const EntityCommon& a, const EntityCommon& b, F& f) {
  KARVEL_FIELD(color);
  KARVEL_FIELD(linetype_index);
  KARVEL_FIELD(elevation);
  KARVEL_FIELD(thickness);
  KARVEL_FIELD(handle);
  KARVEL_FIELD(paperspace);
  KARVEL_FIELD(extrusion);
}

// What texts, attribute definitions and attributes share: the insertion
// point and height before their texts, the options after them.
template <class F>
void text_head(const TextProperties& a, const TextProperties& b, F& f) {
  KARVEL_FIELD(insert);
  KARVEL_FIELD(height);
}
template <class F>
void text_options(const TextProperties& a, const TextProperties& b, F& f) {
  KARVEL_FIELD(rotation);
  KARVEL_FIELD(width);
  KARVEL_FIELD(oblique);
  KARVEL_FIELD(style_index);
  KARVEL_FIELD(text_generation_flag);
  KARVEL_FIELD(halign);
  KARVEL_FIELD(align_point);
  KARVEL_FIELD(valign);
}

template <class Kind>
void corner_fields(const Kind& a, const Kind& b, auto& f) {
  KARVEL_FIELD(vtx0);
  KARVEL_FIELD(vtx1);
  KARVEL_FIELD(vtx2);
  KARVEL_FIELD(vtx3);
}

// A vertex's face: its count and its four places, as one field.
inline std::array<std::int16_t, 5> face_of(const Vertex& v) {
  return {v.face_count, v.face[0], v.face[1], v.face[2], v.face[3]};
}

template <class F>
struct OwnFields {
  F& f;
  void operator()(const Line& a, const Line& b) const {
    KARVEL_FIELD(start);
    KARVEL_FIELD(end);
  }
  void operator()(const Line3D& a, const Line3D& b) const {
    KARVEL_FIELD(start);
    KARVEL_FIELD(end);
  }
  void operator()(const Point& a, const Point& b) const {
    KARVEL_FIELD(location);
    KARVEL_FIELD(angle);
  }
  void operator()(const Circle& a, const Circle& b) const {
    KARVEL_FIELD(center);
    KARVEL_FIELD(radius);
  }
  void operator()(const Arc& a, const Arc& b) const {
    KARVEL_FIELD(center);
    KARVEL_FIELD(radius);
    KARVEL_FIELD(start_angle);
    KARVEL_FIELD(end_angle);
  }
  void operator()(const Shape& a, const Shape& b) const {
    KARVEL_FIELD(insert);
    KARVEL_FIELD(size);
    KARVEL_FIELD(shape_number);
    KARVEL_FIELD(rotation);
    KARVEL_FIELD(style_index);
    KARVEL_FIELD(xscale);
    KARVEL_FIELD(oblique);
  }
  void operator()(const Text& a, const Text& b) const {
    text_head(a, b, f);
    KARVEL_FIELD(text);
    text_options(a, b, f);
  }
  void operator()(const AttributeDefinition& a, const AttributeDefinition& b) const {
    text_head(a, b, f);
    KARVEL_FIELD(text);
    KARVEL_FIELD(prompt);
    KARVEL_FIELD(tag);
    KARVEL_FIELD(flags);
    text_options(a, b, f);
  }
  void operator()(const Attribute& a, const Attribute& b) const {
    text_head(a, b, f);
    KARVEL_FIELD(text);
    KARVEL_FIELD(tag);
    KARVEL_FIELD(flags);
    KARVEL_FIELD(field_length);
    text_options(a, b, f);
  }
  void operator()(const Trace& a, const Trace& b) const { corner_fields(a, b, f); }
  void operator()(const Solid& a, const Solid& b) const { corner_fields(a, b, f); }
  void operator()(const Face3D& a, const Face3D& b) const {
    corner_fields(a, b, f);
    KARVEL_FIELD(invisible);
  }
  void operator()(const BlockBegin& a, const BlockBegin& b) const {
    KARVEL_FIELD(base_point);
    KARVEL_FIELD(xref_path);
    KARVEL_FIELD(name);
  }
  void operator()(const Insert& a, const Insert& b) const {
    KARVEL_FIELD(block_index);
    KARVEL_FIELD(insert);
    KARVEL_FIELD(xscale);
    KARVEL_FIELD(yscale);
    KARVEL_FIELD(zscale);
    KARVEL_FIELD(rotation);
    KARVEL_FIELD(column_count);
    KARVEL_FIELD(row_count);
    KARVEL_FIELD(column_spacing);
    KARVEL_FIELD(row_spacing);
  }
  void operator()(const Polyline& a, const Polyline& b) const {
    KARVEL_FIELD(flags);
    KARVEL_FIELD(default_start_width);
    KARVEL_FIELD(default_end_width);
    KARVEL_FIELD(m_count);
    KARVEL_FIELD(n_count);
    KARVEL_FIELD(m_smooth_density);
    KARVEL_FIELD(n_smooth_density);
    KARVEL_FIELD(smooth_type);
  }
  void operator()(const Vertex& a, const Vertex& b) const {
    KARVEL_FIELD(location);
    KARVEL_FIELD(start_width);
    KARVEL_FIELD(end_width);
    KARVEL_FIELD(bulge);
    KARVEL_FIELD(flags);
    KARVEL_FIELD(tangent);
    f("face", face_of(a), face_of(b));
  }
  void operator()(const Dimension& a, const Dimension& b) const {
    KARVEL_FIELD(block_index);
    KARVEL_FIELD(defpoint);
    KARVEL_FIELD(text_midpoint);
    KARVEL_FIELD(insert);
    KARVEL_FIELD(dimtype);
    KARVEL_FIELD(text);
    KARVEL_FIELD(defpoint2);
    KARVEL_FIELD(defpoint3);
    KARVEL_FIELD(defpoint4);
    KARVEL_FIELD(defpoint5);
    KARVEL_FIELD(leader_length);
    KARVEL_FIELD(angle);
    KARVEL_FIELD(oblique_angle);
    KARVEL_FIELD(text_rotation);
    KARVEL_FIELD(horizontal_direction);
    KARVEL_FIELD(dimstyle_index);
  }
  void operator()(const Viewport& a, const Viewport& b) const {
    KARVEL_FIELD(center);
    KARVEL_FIELD(width);
    KARVEL_FIELD(height);
    KARVEL_FIELD(id);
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

#undef KARVEL_FIELD

}  // namespace karvel::detail::fields
