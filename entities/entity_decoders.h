#pragma once
// The decoders of the entity types. decode_entity calls decode_type_fields
// once the body is in the record buffer and its common optional fields are
// taken; each decoder then takes its type's fields from the cursor on,
// walking the option bits of the record header. The decoders never touch
// a stream and make no checks: the record buffer bounds every read.
#include <cstdint>

namespace karvel {
struct Reader;

// Calls the decoder of the current entity's type, where the drawing's
// version has one.
void decode_type_fields(Reader& reader);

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
// option bit `first_bit` upward.
void decode_text_options(Reader& reader, std::uint16_t first_bit);

// Blocks, polylines and sequences (block_records.cpp).
void decode_block_begin(Reader& reader);
void decode_block_reference(Reader& reader);
void decode_type15(Reader& reader);
void decode_type16(Reader& reader);
void decode_sequence_end(Reader& reader);
void decode_polyline(Reader& reader);
void decode_vertex(Reader& reader);

}  // namespace karvel
