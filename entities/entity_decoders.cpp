#include "entities/entity_decoders.h"

#include "access/reader.h"
#include "entities/entity_scan.h"

namespace karvel {
namespace {

std::int16_t version_of(Reader& reader) { return reader.slot().version_index; }
bool option(const EntityRecord& e, unsigned bit) { return (e.options & bit) != 0; }

// From AC1006 on, flags bit 0x04 marks the points of lines, points, 3D
// lines and 3D faces as two-dimensional.
bool points_have_z(Reader& reader) {
  return version_of(reader) >= VER_AC1006 && (reader.entity.flags & 0x04) == 0;
}

void take_xy(Reader& reader, Point3& p) {
  p.x = take_double(reader);
  p.y = take_double(reader);
}
void take_xy(Reader& reader, Point2& p) {
  p.x = take_double(reader);
  p.y = take_double(reader);
}

}  // namespace

void decode_type_fields(Reader& reader) {
  const std::int16_t version = version_of(reader);
  switch (reader.entity.type) {
    case 1: decode_line(reader); break;
    case 2: decode_point(reader); break;
    case 3: decode_circle(reader); break;
    case 4: decode_type4(reader); break;
    case 7: decode_text(reader); break;
    case 8: decode_arc(reader); break;
    case 9:
    case 11: decode_trace_or_solid(reader); break;
    case 12: decode_block_begin(reader); break;
    case 13: break;  // a block end has no fields
    case 14: decode_block_reference(reader); break;
    case 15: decode_type15(reader); break;
    case 16: decode_type16(reader); break;
    case 17: decode_sequence_end(reader); break;
    case 19: decode_polyline(reader); break;
    case 20: decode_vertex(reader); break;
    // AC1002 drawings know nothing of types 21 to 23, nor drawings before
    // AC1009 of type 24: their bodies are read but not decoded.
    case 21: if (version > VER_AC1002) decode_3d_line(reader); break;
    case 22: if (version > VER_AC1002) decode_3d_face(reader); break;
    case 23: if (version > VER_AC1002) decode_type23(reader); break;
    case 24: if (version >= VER_AC1009) decode_type24(reader); break;
    default: break;
  }
}

void decode_line(Reader& reader) {
  EntityRecord& e = reader.entity;
  const bool z = points_have_z(reader);
  e.point1.z = e.point2.z = e.elevation;
  take_xy(reader, e.point1);
  if (z) e.point1.z = take_double(reader);
  take_xy(reader, e.point2);
  if (z) e.point2.z = take_double(reader);
  if (version_of(reader) >= VER_AC1006 && option(e, 1)) take_extrusion(reader);
}

void decode_point(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  e.rotation = 0.0;
  take_xy(reader, e.point1);
  if (points_have_z(reader)) e.point1.z = take_double(reader);
  // One bit for both the extrusion and the rotation.
  if (version_of(reader) >= VER_AC1006 && option(e, 1)) {
    take_extrusion(reader);
    e.rotation = take_double(reader);
  }
}

void decode_circle(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  take_xy(reader, e.point1);
  e.radius = take_double(reader);
  if (version_of(reader) >= VER_AC1006 && option(e, 1)) take_extrusion(reader);
}

void decode_type4(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  e.rotation = 0.0;
  take_xy(reader, e.point1);
  e.size = take_double(reader);
  e.byte1 = static_cast<std::int8_t>(take_byte(reader));
  if (option(e, 1)) e.rotation = take_double(reader);
  e.byte2 = take_byte(reader);
  // Option bit 2 is not used by this type.
  if (version_of(reader) >= VER_AC1006) {
    if (option(e, 4)) take_double(reader);
    if (option(e, 8)) take_double(reader);
    if (option(e, 16)) take_extrusion(reader);
  }
}

void decode_text(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  take_xy(reader, e.point1);
  e.height = take_double(reader);
  take_string(reader, e.text);
  decode_text_options(reader, 1);
}

void decode_text_options(Reader& reader, std::uint16_t first_bit) {
  EntityRecord& e = reader.entity;
  const std::int16_t version = version_of(reader);
  const unsigned m = first_bit;
  e.rotation = 0.0;
  e.width_factor = 1.0;
  e.oblique = 0.0;
  e.style_index = 0;
  e.generation = 0;
  e.horizontal_alignment = 0;
  e.alignment_point = Point2{};
  e.vertical_alignment = 0;
  if (option(e, m)) e.rotation = take_double(reader);
  if (option(e, 2 * m)) e.width_factor = take_double(reader);
  if (option(e, 4 * m)) e.oblique = take_double(reader);
  if (option(e, 8 * m)) e.style_index = take_byte(reader);
  if (option(e, 16 * m)) e.generation = take_byte(reader);
  if (option(e, 32 * m)) e.horizontal_alignment = take_byte(reader);
  if (option(e, 64 * m)) take_xy(reader, e.alignment_point);
  if (version >= VER_AC1006 && option(e, 128 * m)) take_extrusion(reader);
  if (version >= VER_AC1009 && option(e, 256 * m)) e.vertical_alignment = take_byte(reader);
}

void decode_arc(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  take_xy(reader, e.point1);
  e.radius = take_double(reader);
  e.start_angle = take_double(reader);
  e.end_angle = take_double(reader);
  if (version_of(reader) >= VER_AC1006 && option(e, 1)) take_extrusion(reader);
}

void decode_trace_or_solid(Reader& reader) {
  EntityRecord& e = reader.entity;
  // The record stores no z for its corners: all four lie at the elevation.
  e.point1.z = e.point2.z = e.point3.z = e.point4.z = e.elevation;
  take_xy(reader, e.point1);
  take_xy(reader, e.point2);
  take_xy(reader, e.point3);
  take_xy(reader, e.point4);
  if (version_of(reader) >= VER_AC1006 && option(e, 1)) take_extrusion(reader);
}

void decode_3d_line(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.point2.z = 0.0;
  if (version_of(reader) < VER_AC1006) {
    take_xy(reader, e.point1);
    if (option(e, 1)) e.point1.z = take_double(reader);
    take_xy(reader, e.point2);
    if (option(e, 2)) e.point2.z = take_double(reader);
    return;
  }
  const bool z = points_have_z(reader);
  take_xy(reader, e.point1);
  if (z) e.point1.z = take_double(reader);
  take_xy(reader, e.point2);
  if (z) e.point2.z = take_double(reader);
  if (option(e, 1)) take_extrusion(reader);
}

void decode_3d_face(Reader& reader) {
  EntityRecord& e = reader.entity;
  Point3* corners[4] = {&e.point1, &e.point2, &e.point3, &e.point4};
  for (Point3* p : corners) p->z = 0.0;
  e.edge_flags = 0;
  if (version_of(reader) < VER_AC1006) {
    for (unsigned k = 0; k < 4; ++k) {
      take_xy(reader, *corners[k]);
      if (option(e, 1u << k)) corners[k]->z = take_double(reader);
    }
    return;
  }
  const bool z = points_have_z(reader);
  for (Point3* p : corners) {
    take_xy(reader, *p);
    if (z) p->z = take_double(reader);
  }
  if (option(e, 1)) e.edge_flags = take_word(reader);
}

void decode_type23(Reader& reader) {
  EntityRecord& e = reader.entity;
  const std::int16_t version = version_of(reader);
  const bool from_ac1006 = version >= VER_AC1006;
  e.point1.z = e.elevation;
  e.t23_kind = 0;
  e.t23_last_word = -1;
  e.t23_text[0] = '\0';
  e.t23_point_c = Point2{};
  e.t23_point_d = e.t23_point_e = e.t23_point_f = e.t23_point_g = Point3{};
  e.t23_double_h = e.t23_double_i = e.t23_double_j = e.t23_double_k = 0.0;
  e.t23_double_l = 0.0;

  e.t23_word = take_word(reader);
  take_xy(reader, e.t23_point_a);
  // Before AC1006 the point has no z of its own: it lies at the elevation.
  e.t23_point_a.z = from_ac1006 ? take_double(reader) : e.elevation;
  take_xy(reader, e.t23_point_b);
  e.t23_point_c_set = option(e, 1);
  if (e.t23_point_c_set) take_xy(reader, e.t23_point_c);
  if (option(e, 2)) e.t23_kind = take_byte(reader);
  if (option(e, 4)) take_string(reader, e.t23_text);
  Point3* with_z[3] = {&e.t23_point_d, &e.t23_point_e, &e.t23_point_f};
  for (unsigned k = 0; k < 3; ++k) {
    if (!option(e, 8u << k)) continue;
    take_xy(reader, *with_z[k]);
    if (from_ac1006) with_z[k]->z = take_double(reader);
  }
  if (option(e, 64)) {
    take_xy(reader, e.t23_point_g);
    if (from_ac1006) e.t23_point_g.z = e.point1.z;
  }
  if (option(e, 128)) e.t23_double_h = take_double(reader);
  if (option(e, 256)) e.t23_double_i = take_double(reader);
  if (!from_ac1006) return;
  if (version >= VER_AC1009) {
    if (option(e, 512)) e.t23_double_j = take_double(reader);
    if (option(e, 1024)) e.t23_double_k = take_double(reader);
  }
  if (option(e, 8192)) e.t23_double_l = take_double(reader);
  if (option(e, 16384)) take_extrusion(reader);
  if (version >= VER_AC1009 && option(e, 32768)) e.t23_last_word = static_cast<std::int16_t>(take_word(reader));
}

void decode_type24(Reader& reader) {
  EntityRecord& e = reader.entity;
  take_xy(reader, e.t24_point);
  e.t24_point.z = take_double(reader);
  e.t24_double1 = take_double(reader);
  e.t24_double2 = take_double(reader);
  e.t24_word = take_word(reader);
}

}  // namespace karvel
