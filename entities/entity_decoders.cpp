/*
 * Turns the body of one drawing record into the fields of reader.entity, with one function per
 * record type or pair of types. The version in the slot and the entity's flags, options and
 * elevation must be set beforehand, since they decide which fields the body holds. The decoders
 * take fields through a cursor over reader.record_buffer strictly in stored order, so one read too
 * many or too few misplaces all that follow. Defaults are written before the optional reads,
 * because the entity still holds the previous record's values. Text records and types 15 and 16
 * share decode_text_options for their trailing fields.
 */
#include "entities/entity_decoders.h"

#include "reader/reader.h"
#include "entities/entity_scan.h"

namespace karvel {
namespace {

// Each decoder reads the version and the option bits once into locals: a
// store to a byte field of the entity could, for the compiler, change
// them, and it would load them again after every such store.
std::int16_t version_of(const Reader& reader) { return reader.slot().version_index; }
bool option(unsigned options, unsigned bit) { return (options & bit) != 0; }

// From AC1006 on, flags bit 0x04 marks the points of lines, points, 3D
// lines and 3D faces as two-dimensional.
bool points_have_z(std::int16_t version, const EntityRecord& e) {
  // Also false before AC1006, where decode_3d_line and decode_3d_face go by option bits instead.
  return version >= VER_AC1006 && (e.flags & 0x04) == 0;
}

}  // namespace

void decode_line(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  const bool z = points_have_z(version, e);
  // Both ends start at the elevation, which stays in force for versions before AC1006 and for
  // lines flagged as two-dimensional.
  e.point1.z = e.point2.z = e.elevation;
  take_xy(in, e.point1);
  // Each z directly follows its own x and y: the order is x, y, z, x, y, z, or x, y, x, y without
  // z.
  if (z) e.point1.z = in.take_double();
  take_xy(in, e.point2);
  if (z) e.point2.z = in.take_double();
  if (version >= VER_AC1006 && option(options, 1)) take_extrusion(in, e);
}

void decode_point(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  e.rotation = 0.0;
  take_xy(in, e.point1);
  if (points_have_z(version, e)) e.point1.z = in.take_double();
  // One bit for both the extrusion and the rotation.
  if (version >= VER_AC1006 && option(options, 1)) {
    // The extrusion is stored ahead of the rotation. When the bit is clear, the rotation stays at
    // the 0 set above.
    take_extrusion(in, e);
    e.rotation = in.take_double();
  }
}

void decode_circle(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  take_xy(in, e.point1);
  e.radius = in.take_double();
  if (version >= VER_AC1006 && option(options, 1)) take_extrusion(in, e);
}

void decode_type4(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  e.rotation = 0.0;
  take_xy(in, e.point1);
  e.size = in.take_double();
  // Kept as a signed value: a stored 0xFF becomes -1. The second byte is not converted.
  e.byte1 = static_cast<std::int8_t>(in.take_byte());
  if (option(options, 1)) e.rotation = in.take_double();
  // This byte is always present but sits behind the optional rotation, so its position depends on
  // option bit 1.
  e.byte2 = in.take_byte();
  // Option bit 2 is not used by this type.
  if (version >= VER_AC1006) {
    if (option(options, 4)) e.shape_xscale = in.take_double();
    if (option(options, 8)) e.shape_oblique = in.take_double();
    if (option(options, 16)) take_extrusion(in, e);
  }
}

void decode_text(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  e.point1.z = e.elevation;
  take_xy(in, e.point1);
  e.height = in.take_double();
  in.take_string(e.text);
  // Bit 1 is free in a text record, so the shared options start there.
  decode_text_options(reader, in, 1);
}

// Takes the trailing fields common to text and types 15 and 16. The cursor is passed by reference
// and must stand just after the caller's own fields. first_bit is the option bit of the rotation,
// and the other bits are multiples of it: the style index is bit 8 for text, which passes 1, and
// bit 16 for types 15 and 16, which pass 2.
void decode_text_options(Reader& reader, RecordCursor& in, std::uint16_t first_bit) {
  EntityRecord& e = reader.entity;
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  const unsigned m = first_bit;
  e.rotation = 0.0;
  e.width_factor = 1.0;
  e.oblique = 0.0;
  e.style_index = 0;
  e.generation = 0;
  e.horizontal_alignment = 0;
  e.alignment_point = Point2{};
  e.vertical_alignment = 0;
  if (option(options, m)) e.rotation = in.take_double();
  if (option(options, 2 * m)) e.width_factor = in.take_double();
  if (option(options, 4 * m)) e.oblique = in.take_double();
  if (option(options, 8 * m)) e.style_index = in.take_byte();
  if (option(options, 16 * m)) e.generation = in.take_byte();
  if (option(options, 32 * m)) e.horizontal_alignment = in.take_byte();
  if (option(options, 64 * m)) take_xy(in, e.alignment_point);
  // The last two fields depend on the version as well as on their bits. With first_bit 2 they are
  // bits 256 and 512; an AC1006 record can have the extrusion but not the vertical alignment.
  if (version >= VER_AC1006 && option(options, 128 * m)) take_extrusion(in, e);
  if (version >= VER_AC1009 && option(options, 256 * m)) e.vertical_alignment = in.take_byte();
}

void decode_arc(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  take_xy(in, e.point1);
  // Radius and both angles are always stored; the extrusion is the one optional field.
  e.radius = in.take_double();
  e.start_angle = in.take_double();
  e.end_angle = in.take_double();
  if (version >= VER_AC1006 && option(options, 1)) take_extrusion(in, e);
}

void decode_trace_or_solid(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  // The record stores no z for its corners: all four lie at the elevation.
  e.point1.z = e.point2.z = e.point3.z = e.point4.z = e.elevation;
  take_xy(in, e.point1);
  take_xy(in, e.point2);
  take_xy(in, e.point3);
  take_xy(in, e.point4);
  if (version >= VER_AC1006 && option(options, 1)) take_extrusion(in, e);
}

void decode_3d_line(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  // A missing z means 0 here, not the elevation as in decode_line.
  e.point1.z = e.point2.z = 0.0;
  // Bit 1 changes its meaning with the version: the first point's z before AC1006, the extrusion
  // from then on. The early return keeps the old layout from reaching the new test.
  if (version < VER_AC1006) {
    take_xy(in, e.point1);
    if (option(options, 1)) e.point1.z = in.take_double();
    take_xy(in, e.point2);
    if (option(options, 2)) e.point2.z = in.take_double();
    return;
  }
  const bool z = points_have_z(version, e);
  take_xy(in, e.point1);
  if (z) e.point1.z = in.take_double();
  take_xy(in, e.point2);
  if (z) e.point2.z = in.take_double();
  if (option(options, 1)) take_extrusion(in, e);
}

void decode_3d_face(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.point2.z = e.point3.z = e.point4.z = 0.0;
  e.edge_flags = 0;
  // Before AC1006 option bits 1, 2, 4 and 8 tell which corner has a z;
  // from AC1006 on all of them have one unless the flags say the face is
  // flat, and option bit 1 tells that the edge flags follow.
  const bool from_ac1006 = version >= VER_AC1006;
  const bool z = points_have_z(version, e);
  // Reads one corner with its z directly behind it, so the calls below must stay in corner order.
  // An AC1004 face with options 5 has a z for corners 1 and 3, while 2 and 4 stay at 0.
  const auto corner = [&](Point3& p, unsigned bit) {
    take_xy(in, p);
    if (from_ac1006 ? z : option(options, bit)) p.z = in.take_double();
  };
  corner(e.point1, 1);
  corner(e.point2, 2);
  corner(e.point3, 4);
  corner(e.point4, 8);
  if (from_ac1006 && option(options, 1)) e.edge_flags = in.take_word();
}

void decode_type23(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  const bool from_ac1006 = version >= VER_AC1006;
  e.point1.z = e.elevation;
  e.t23_kind = 0;
  // The default is -1 and not 0, so that a stored 0 differs from a word that is absent.
  e.t23_last_word = -1;
  e.t23_text[0] = '\0';
  e.t23_point_c = Point2{};
  e.t23_point_d = e.t23_point_e = e.t23_point_f = e.t23_point_g = Point3{};
  e.t23_double_h = e.t23_double_i = e.t23_double_j = e.t23_double_k = 0.0;
  e.t23_double_l = 0.0;

  e.t23_word = in.take_word();
  take_xy(in, e.t23_point_a);
  // Before AC1006 the point has no z of its own: it lies at the elevation.
  e.t23_point_a.z = from_ac1006 ? in.take_double() : e.elevation;
  take_xy(in, e.t23_point_b);
  // Kept apart from the point itself, because a stored point at 0, 0 would look the same as the
  // default.
  e.t23_point_c_set = option(options, 1);
  if (e.t23_point_c_set) take_xy(in, e.t23_point_c);
  if (option(options, 2)) e.t23_kind = in.take_byte();
  if (option(options, 4)) in.take_string(e.t23_text);
  Point3* with_z[3] = {&e.t23_point_d, &e.t23_point_e, &e.t23_point_f};
  // Bits 8, 16 and 32 stand for the three points in array order, each taken only if its bit is
  // set. Before AC1006 they have no z, and it stays at 0.
  for (unsigned k = 0; k < 3; ++k) {
    if (!option(options, 8u << k)) continue;
    take_xy(in, *with_z[k]);
    if (from_ac1006) with_z[k]->z = in.take_double();
  }
  if (option(options, 64)) {
    // Stored as x and y in all versions. From AC1006 on z is copied from point1, which holds the
    // elevation; before that it stays 0.
    take_xy(in, e.t23_point_g);
    if (from_ac1006) e.t23_point_g.z = e.point1.z;
  }
  if (option(options, 128)) e.t23_double_h = in.take_double();
  if (option(options, 256)) e.t23_double_i = in.take_double();
  if (!from_ac1006) return;
  // AC1006 skips these two doubles even if their bits are set, but still takes the fields of bits
  // 8192 and 16384 below.
  if (version >= VER_AC1009) {
    if (option(options, 512)) e.t23_double_j = in.take_double();
    if (option(options, 1024)) e.t23_double_k = in.take_double();
  }
  if (option(options, 8192)) e.t23_double_l = in.take_double();
  if (option(options, 16384)) take_extrusion(in, e);
  // The cast makes the word signed, so a stored 0xFFFF reads as -1, the same as the default.
  if (version >= VER_AC1009 && option(options, 32768)) e.t23_last_word = static_cast<std::int16_t>(in.take_word());
}

// A fixed layout: neither version, flags nor options matter, and z is always stored.
void decode_type24(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  take_xy(in, e.t24_point);
  e.t24_point.z = in.take_double();
  e.t24_double1 = in.take_double();
  e.t24_double2 = in.take_double();
  e.t24_word = in.take_word();
}

}  // namespace karvel
