#pragma once
// The decoders of the entity types. decode_entity calls decode_type_fields
// once the body is in the record buffer and its common optional fields are
// taken; each decoder then takes its type's fields from the cursor on,
// walking the option bits of the record header. The decoders never touch
// a stream and make no checks: the record buffer bounds every read.
#include <cstdint>

#include "reader/reader.h"

namespace karvel {

// Drawing entities (entity_decoders.cpp).
void decode_line(Reader& reader);
void decode_point(Reader& reader);
void decode_circle(Reader& reader);
void decode_type4(Reader& reader);
void decode_text(Reader& reader);
void decode_arc(Reader& reader);
void decode_trace_or_solid(Reader& reader);
void decode_3d_line(Reader& reader);
void decode_3d_face(Reader& reader);
void decode_type23(Reader& reader);
void decode_type24(Reader& reader);
// The optional fields that text and types 15 and 16 share, walked from
// option bit `first_bit` upward, taken at the decoder's cursor.
void decode_text_options(Reader& reader, RecordCursor& in, std::uint16_t first_bit);

// Blocks, polylines and sequences (block_records.cpp).
void decode_block_begin(Reader& reader);
void decode_block_reference(Reader& reader);
void decode_type15(Reader& reader);
void decode_type16(Reader& reader);
void decode_sequence_end(Reader& reader);
void decode_polyline(Reader& reader);
void decode_vertex(Reader& reader);

// Calls the decoder of the current entity's type, where the drawing's
// version has one. Inline, so that decode_entity dispatches straight to the
// decoder.
inline void decode_type_fields(Reader& reader) {
  const std::int16_t version = reader.slot().version_index;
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

// Field reads that the decoders share. Each decoder takes its fields with
// a RecordCursor of its own, which it hands to these.
inline void take_xy(RecordCursor& in, Point3& p) {
  p.x = in.take_double();
  p.y = in.take_double();
}
inline void take_xy(RecordCursor& in, Point2& p) {
  p.x = in.take_double();
  p.y = in.take_double();
}
// Three doubles into extrusion; extrusion_set tells whether any is not 0.
inline void take_extrusion(RecordCursor& in, EntityRecord& e) {
  const double x = in.take_double();
  const double y = in.take_double();
  const double z = in.take_double();
  e.extrusion = Point3{x, y, z};
  e.extrusion_set = !(x == 0.0 && y == 0.0 && z == 0.0);
}

}  // namespace karvel
