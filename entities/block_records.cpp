// Decoders of the records that frame or group other records: block begin,
// block reference, types 15 and 16, polyline, vertex and sequence end.
#include "access/reader.h"
#include "entities/entity_decoders.h"
#include "entities/entity_scan.h"

namespace karvel {
namespace {

std::int16_t version_of(Reader& reader) { return reader.slot().version_index; }
bool option(const EntityRecord& e, unsigned bit) { return (e.options & bit) != 0; }

void take_xy(Reader& reader, Point3& p) {
  p.x = take_double(reader);
  p.y = take_double(reader);
}

}  // namespace

void decode_block_begin(Reader& reader) {
  EntityRecord& e = reader.entity;
  const std::int16_t version = version_of(reader);
  e.xref_path[0] = '\0';
  e.block_extra_string[0] = '\0';
  e.base_point.z = e.elevation;
  take_xy(reader, e.base_point);
  if (version >= VER_AC1006 && option(e, 1)) e.base_point.z = take_double(reader);
  if (version >= VER_AC1009) {
    if (option(e, 2)) take_string(reader, e.xref_path);
    if (option(e, 4)) take_string(reader, e.block_extra_string);
  }
}

void decode_block_reference(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  e.x_scale = e.y_scale = e.z_scale = 1.0;
  e.column_count = e.row_count = 1;
  e.rotation = e.column_spacing = e.row_spacing = 0.0;
  // Attributes follow a reference with this bit, closed by a sequence end.
  e.sequence_follows = (e.flags & 0x80) != 0;
  if (e.sequence_follows) reader.slot().sequence_open = true;

  e.block_index = take_word(reader);
  take_xy(reader, e.point1);
  if (option(e, 1)) e.x_scale = take_double(reader);
  if (option(e, 2)) e.y_scale = take_double(reader);
  if (option(e, 4)) e.rotation = take_double(reader);
  if (option(e, 8)) e.z_scale = take_double(reader);
  if (option(e, 16)) e.column_count = take_word(reader);
  if (option(e, 32)) e.row_count = take_word(reader);
  if (option(e, 64)) e.column_spacing = take_double(reader);
  if (option(e, 128)) e.row_spacing = take_double(reader);
  if (version_of(reader) >= VER_AC1006 && option(e, 256)) take_extrusion(reader);
}

void decode_type15(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  take_xy(reader, e.point1);
  e.height = take_double(reader);
  take_string(reader, e.t15_string1);
  take_string(reader, e.t15_string2);
  take_string(reader, e.shared_string);
  e.shared_byte = take_byte(reader);
  // Option bit 1 is not used by this type.
  decode_text_options(reader, 2);
}

void decode_type16(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.t16_byte = 0;
  e.point1.z = e.elevation;
  take_xy(reader, e.point1);
  e.height = take_double(reader);
  take_string(reader, e.t16_string);
  take_string(reader, e.shared_string);
  e.shared_byte = take_byte(reader);
  if (option(e, 1)) e.t16_byte = take_byte(reader);
  decode_text_options(reader, 2);
}

void decode_sequence_end(Reader& reader) {
  EntityRecord& e = reader.entity;
  DrawingSlot& slot = reader.slot();
  e.point1.z = e.elevation;
  // The end of an open sequence carries a 32-bit value that nothing uses.
  if (slot.sequence_open) reader.record_buffer.take_long();
  slot.sequence_open = false;
}

void decode_polyline(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.point1.z = e.elevation;
  e.polyline_flags = 0;
  e.start_width = e.end_width = e.rotation = 0.0;
  e.m_count = e.n_count = e.m_density = e.n_density = e.surface_type = 0;
  // Vertices follow every polyline, closed by a sequence end.
  reader.slot().sequence_open = true;

  if (option(e, 1)) e.polyline_flags = take_byte(reader);
  if (option(e, 2)) e.start_width = take_double(reader);
  if (option(e, 4)) e.end_width = take_double(reader);
  if (version_of(reader) < VER_AC1006) return;
  if (option(e, 8)) take_extrusion(reader);
  if (option(e, 16)) e.m_count = take_word(reader);
  if (option(e, 32)) e.n_count = take_word(reader);
  if (option(e, 64)) e.m_density = take_word(reader);
  if (option(e, 128)) e.n_density = take_word(reader);
  if (option(e, 256)) e.surface_type = take_word(reader);
}

void decode_vertex(Reader& reader) {
  EntityRecord& e = reader.entity;
  const std::int16_t version = version_of(reader);
  e.point1.x = e.point1.y = 0.0;
  e.point1.z = e.elevation;
  e.start_width = e.end_width = e.bulge = e.tangent = 0.0;
  e.vertex_flags = 0;
  e.has_start_width = e.has_end_width = false;
  e.index_count = 0;
  // An AC1009 face record names up to four vertices instead of a point.
  const bool face_record = version >= VER_AC1009 && option(e, 0x4000);

  if (!face_record) take_xy(reader, e.point1);
  if (option(e, 1)) {
    e.start_width = take_double(reader);
    e.has_start_width = true;
  }
  if (option(e, 2)) {
    e.end_width = take_double(reader);
    e.has_end_width = true;
  }
  if (option(e, 4)) e.bulge = take_double(reader);
  if (option(e, 8)) e.vertex_flags = take_byte(reader);
  if (option(e, 16)) e.tangent = take_double(reader);
  if (version < VER_AC1006) return;
  if (!face_record) {
    if (option(e, 32)) take_extrusion(reader);
    return;
  }
  for (unsigned i = 0; i < 4; ++i) {
    if (!option(e, 32u << i)) continue;
    e.vertex_index[i] = take_word(reader);
    ++e.index_count;
  }
}

}  // namespace karvel
