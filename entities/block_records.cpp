// Decoders of the records that frame or group other records: block begin,
// block reference, types 15 and 16, polyline, vertex and sequence end.
#include "reader/reader.h"
#include "entities/entity_decoders.h"
#include "entities/entity_scan.h"

namespace karvel {
namespace {

// The version and the option bits are read once into locals, as in the
// drawing entity decoders.
std::int16_t version_of(const Reader& reader) { return reader.slot().version_index; }
bool option(unsigned options, unsigned bit) { return (options & bit) != 0; }

}  // namespace

// Both strings are emptied before anything is read, because the entity is reused from record to
// record: a block begin without a path would otherwise show the path of an earlier one.
void decode_block_begin(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const unsigned options = e.options;
  const std::int16_t version = version_of(reader);
  e.xref_path[0] = '\0';
  e.block_extra_string[0] = '\0';
  // The elevation stands in for z until a stored z replaces it. An AC1004 record with elevation 4
  // and option bit 1 set keeps z at 4, since the bit counts from AC1006 on.
  e.base_point.z = e.elevation;
  take_xy(in, e.base_point);
  if (version >= VER_AC1006 && option(options, 1)) e.base_point.z = in.take_double();
  if (version >= VER_AC1009) {
    // The two strings have separate bits but a fixed order. With options 5 (bits 1 and 4) the
    // record holds z and then the second string, and xref_path stays empty.
    if (option(options, 2)) in.take_string(e.xref_path);
    if (option(options, 4)) in.take_string(e.block_extra_string);
  }
}

// Scales and counts default to 1 and angle and spacings to 0, so a reference with no option bits
// is a single unscaled insertion. The optional fields are then taken in ascending bit order, which
// puts the rotation between the y scale and the z scale.
void decode_block_reference(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  e.x_scale = e.y_scale = e.z_scale = 1.0;
  e.column_count = e.row_count = 1;
  e.rotation = e.column_spacing = e.row_spacing = 0.0;
  // Attributes follow a reference with this bit, closed by a sequence end.
  e.sequence_follows = (e.flags & 0x80) != 0;
  // The slot's flag is only set here, not cleared: a reference without the bit leaves a sequence
  // that is already open as it was. decode_sequence_end closes it.
  if (e.sequence_follows) reader.slot().sequence_open = true;

  // The block index precedes the point in the record, so these two reads cannot change places.
  e.block_index = in.take_word();
  take_xy(in, e.point1);
  if (option(options, 1)) e.x_scale = in.take_double();
  if (option(options, 2)) e.y_scale = in.take_double();
  if (option(options, 4)) e.rotation = in.take_double();
  if (option(options, 8)) e.z_scale = in.take_double();
  if (option(options, 16)) e.column_count = in.take_word();
  if (option(options, 32)) e.row_count = in.take_word();
  if (option(options, 64)) e.column_spacing = in.take_double();
  if (option(options, 128)) e.row_spacing = in.take_double();
  if (version >= VER_AC1006 && option(options, 256)) take_extrusion(in, e);
}

// The three strings have no option bits and are taken unconditionally, as is the byte after them.
// The cursor is then handed on to decode_text_options, which continues where this decoder stops.
void decode_type15(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  e.point1.z = e.elevation;
  take_xy(in, e.point1);
  e.height = in.take_double();
  in.take_string(e.t15_string1);
  in.take_string(e.t15_string2);
  in.take_string(e.shared_string);
  e.shared_byte = in.take_byte();
  // Option bit 1 is not used by this type.
  decode_text_options(reader, in, 2);
}

// Bit 1 belongs to this type's own byte, so the shared text options start at bit 2. With options 3
// the byte is taken first and the rotation after it; taking them the other way round would shift
// both.
void decode_type16(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const unsigned options = e.options;
  e.t16_byte = 0;
  e.point1.z = e.elevation;
  take_xy(in, e.point1);
  e.height = in.take_double();
  in.take_string(e.t16_string);
  in.take_string(e.shared_string);
  e.shared_byte = in.take_byte();
  if (option(options, 1)) e.t16_byte = in.take_byte();
  decode_text_options(reader, in, 2);
}

// The slot's open flag, set by a polyline or by a reference with attributes, decides how much is
// taken: four bytes while a sequence is open, nothing otherwise.
void decode_sequence_end(Reader& reader) {
  EntityRecord& e = reader.entity;
  DrawingSlot& slot = reader.slot();
  e.point1.z = e.elevation;
  // The end of an open sequence carries a 32-bit value that nothing uses.
  if (slot.sequence_open) reader.record_buffer.take_long();
  // Cleared after the test above, so that a second sequence end in a row takes nothing.
  slot.sequence_open = false;
}

// The record stores no point: z comes from the elevation, and x and y of point1 are not written
// here.
void decode_polyline(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const std::int16_t version = version_of(reader);
  const unsigned options = e.options;
  e.point1.z = e.elevation;
  e.polyline_flags = 0;
  e.start_width = e.end_width = e.rotation = 0.0;
  e.m_count = e.n_count = e.m_density = e.n_density = e.surface_type = 0;
  // Vertices follow every polyline, closed by a sequence end.
  reader.slot().sequence_open = true;

  if (option(options, 1)) e.polyline_flags = in.take_byte();
  if (option(options, 2)) e.start_width = in.take_double();
  if (option(options, 4)) e.end_width = in.take_double();
  // Older records end after the widths. Bits 8 and up are ignored there even when they are set.
  if (version < VER_AC1006) return;
  if (option(options, 8)) take_extrusion(in, e);
  if (option(options, 16)) e.m_count = in.take_word();
  if (option(options, 32)) e.n_count = in.take_word();
  if (option(options, 64)) e.m_density = in.take_word();
  if (option(options, 128)) e.n_density = in.take_word();
  if (option(options, 256)) e.surface_type = in.take_word();
}

void decode_vertex(Reader& reader) {
  EntityRecord& e = reader.entity;
  RecordCursor in(reader.record_buffer);
  const unsigned options = e.options;
  const std::int16_t version = version_of(reader);
  // x and y are zeroed as well as z, because a face record takes no point and would otherwise keep
  // the coordinates of the vertex before it.
  e.point1.x = e.point1.y = 0.0;
  e.point1.z = e.elevation;
  e.start_width = e.end_width = e.bulge = e.tangent = 0.0;
  e.vertex_flags = 0;
  // These tell a stored width of 0 from a width that the record does not carry.
  e.has_start_width = e.has_end_width = false;
  e.index_count = 0;
  // An AC1009 face record names up to four vertices instead of a point.
  const bool face_record = version >= VER_AC1009 && option(options, 0x4000);

  if (!face_record) take_xy(in, e.point1);
  if (option(options, 1)) {
    e.start_width = in.take_double();
    e.has_start_width = true;
  }
  if (option(options, 2)) {
    e.end_width = in.take_double();
    e.has_end_width = true;
  }
  if (option(options, 4)) e.bulge = in.take_double();
  if (option(options, 8)) e.vertex_flags = in.take_byte();
  if (option(options, 16)) e.tangent = in.take_double();
  // Before AC1006 the tangent is the last field, and bit 32 has no effect.
  if (version < VER_AC1006) return;
  // Bit 32 has two meanings: the extrusion of a vertex with a point, or the first index of a face
  // record. The return keeps the two apart.
  if (!face_record) {
    if (option(options, 32)) take_extrusion(in, e);
    return;
  }
  for (unsigned i = 0; i < 4; ++i) {
    // Bits 0x20, 0x40, 0x80 and 0x100 stand for slots 0 to 3. Options 0x40A0 fill slots 0 and 2
    // and give a count of 2, so the count is not the end of the filled slots. A skipped slot keeps
    // its earlier value.
    if (!option(options, 32u << i)) continue;
    e.vertex_index[i] = in.take_word();
    ++e.index_count;
  }
}

}  // namespace karvel
