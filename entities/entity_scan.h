#pragma once
// The entity scan: frames the records of the entity section (or of a block
// definition) one at a time, follows jump records between the main, extra
// and block streams, and decodes each body from the record buffer.
//
// For one entity: next_entity; when it returned 1 and has_xdata is set,
// read_xdata_length and read_xdata_item until it returns 0; decode_entity.
#include <cstddef>
#include <cstdint>

#include "reader/reader.h"

namespace karvel::detail {

// Makes main_stream current at entity_start, clears block_walk and starts
// a new count of framed bytes. Returns 0 when the stream could be placed.
int start_entity_scan(Reader& reader);

// Frames the next record into the current entity, following jump records.
// Returns 1 for a record (never a jump record), 0 when there are no more:
// the end marker, the end of the file, entity_end in the main walk, or a
// walk that has framed more bytes than the file holds or followed more
// than 64 jumps in one call (a jump cycle).
int next_entity(Reader& reader);

// Reads one record header; used by next_entity. Returns -1 at the end
// marker (and at the end of the file), 1 otherwise.
int read_entity_header(Reader& reader);

// Reads the body of the record framed last into the record buffer, decodes
// the common optional fields and then the type's own fields. Returns 1 for
// the types that have a body (1-4, 7-9, 11-17, 19-24), 0 for all others.
int decode_entity(Reader& reader);

}  // namespace karvel::detail
