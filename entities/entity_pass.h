#pragma once
// Passing over entities: the entity scan for a caller that needs each
// record's type but none of the fields of its body, as the entity summary
// does. A record passed over is framed as next_entity frames it, its
// extended data is passed over as the extended-data reads take it, and its
// body is copied into the record buffer as decode_entity reads it; the
// body is then not taken apart. The reader is left as a decode would leave
// it (the streams and the walk, the record buffer, sequence_open, the
// record header in the current entity); only the body's own fields and
// the extended-data values in the current entity keep what they held.
#include <cstddef>
#include <cstdint>

#include "entities/xdata_items.h"
#include "reader/reader.h"

namespace karvel::detail {

// For one record, in place of decode_entity: the body of the record that
// next_entity framed last goes into the record buffer. Returns what
// decode_entity returns.
int pass_entity(Reader& reader);

// Passes over the next `capacity` records of the walk, or those up to its
// end, and returns how many: fewer than `capacity` only when next_entity
// has returned 0 (it is not called again after that: a caller stops once
// a call returns fewer). Stores the type byte of each record passed (its
// type, with bit 7 set when it is deleted) in type_bytes.
//
// Records are taken straight from the stream's buffer while each lies
// whole in it and has a body that fits the record buffer, extended data
// or not (framed by its stored length; where its items end is found from
// the layout of an earlier record's items where that repeats, else by
// walking them); so are one-byte records, and jumps whose target lies
// ahead in the buffer of the stream they lead to. Any other record goes
// through next_entity, pass_xdata and pass_entity. Either way the walk is
// that of those calls alone.
std::size_t pass_entities(Reader& reader, std::uint8_t* type_bytes, std::size_t capacity);

// The same walk, adding one to counts[type byte] for each record passed
// instead of storing the type bytes.
std::size_t count_entities(Reader& reader, long (&counts)[256], std::size_t capacity);

// The same, with the layouts of extended data met in earlier calls of the
// same walk, which this call adds to: a caller that walks in many calls
// keeps them from one to the next, so that a record whose items repeat
// an earlier record's layout is checked at its places rather than
// walked, whichever call met that layout. Any layouts may be given (each
// is checked at every place it names): the walk is the same.
std::size_t count_entities(Reader& reader, long (&counts)[256], std::size_t capacity, xdata::WalkLayouts& layouts);

}  // namespace karvel::detail
