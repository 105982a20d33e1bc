#pragma once
// Compares the walk that passes over entities with the walk that decodes
// them, for tests and the reader's fuzz target: both must meet the same
// records, leave alike every part of the reader that anything after them
// can observe, and so make every report that follows print the same.
// Holds the decoding walk's step, next_decoded, which the tests use too.
//
// What can observe the reader after a walk, and so is compared:
// - the streams' positions, the current stream, the count of framed bytes
//   and block_walk: a caller that goes on with next_entity walks on from
//   them, and the block list seeks whichever stream is current;
// - jump_target, which a caller may read from the slot;
// - sequence_open, which decides whether the next sequence end takes its
//   32-bit value from the record buffer;
// - all 1288 bytes of the record buffer: a table record shorter than its
//   fields (its stored size, or the end of the file) keeps the buffer's
//   bytes beyond it, and the listings print them (a linetype's elements
//   reach past byte 1100); an entity body shorter than its fields keeps
//   them too, and the block list prints an external reference read from
//   there; the next drawing's reports share the buffer;
// - the record header of the current entity (type, deleted, flags,
//   stored length left, layer, options, extra flags, extended data and
//   what is left of it), which a caller reads for the record passed last.
// What cannot, and so is not compared: the fields of the body and the
// extended-data values of the current entity (passing leaves them as they
// were): no report prints a field of a record it has not decoded itself,
// and every decoder sets the fields it prints before printing; the
// record buffer's cursor, which every read sets again; and which window
// of the file a stream's buffer holds, since any window gives the same
// bytes.
#include <cstddef>
#include <memory>
#include <string>

#include "reader/reader.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

// Frames the next entity, reads its extended data and decodes it, as the
// reports that decode do. Returns what next_entity returned.
int next_decoded(Reader& reader);

// Walks the entity section of the drawing at `path` on three readers in
// step: one frames, reads the extended data of and decodes each record,
// the others pass over the records in calls of pass_entities and of
// count_entities taking `capacity` records at a time (the counting walk
// keeping the layouts of extended data from call to call, the storing
// walk not). After every such
// call the readers' observable state (above) is compared, and the type
// bytes stored and counted with the records decoded. Returns "" when the walks agree
// (and when the drawing is not identified), else where and how they part.
// Stops agreeing after `record_limit` records.
std::string passing_walk_difference(const std::string& path, std::size_t capacity,
                                    std::size_t record_limit = 1000000);
// The same on readers of `source`: bytes in memory, without a file.
std::string passing_walk_difference(const std::shared_ptr<const ByteSource>& source, std::size_t capacity,
                                    std::size_t record_limit = 1000000);

// Opens the drawing at `path` on two readers; on one the entity summary
// (letter e) walks the entity section, passing over bodies, on the other
// every record is decoded. Then both run the reports of `letters` (any of
// b, e, h, l, p, r, s, t, u, v, y, in turn, as an option string runs
// them). Returns "" when every report prints the same on both and, after
// the walk and after every report, both readers' observable state is
// alike; else which and how they part. That state is all that a report,
// or the next drawing of a run, finds of the walk, so equal outputs
// here hold for any string of letters and any drawings after.
std::string report_outputs_difference(const std::string& path, const std::string& letters);
std::string report_outputs_difference(const std::shared_ptr<const ByteSource>& source, const std::string& letters);

}  // namespace karvel::testing
