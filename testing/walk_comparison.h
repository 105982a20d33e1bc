#pragma once
// Compares the walk that passes over entities with the walk that decodes
// them, for tests and the reader's fuzz target: both must meet the same
// records and leave the reader alike after every call that passes. Holds
// the decoding walk's step, next_decoded, which the tests use too.
#include <cstddef>
#include <string>

#include "access/reader.h"

namespace karvel::testing {

// Frames the next entity, reads its extended data and decodes it, as the
// reports that decode do. Returns what next_entity returned.
int next_decoded(Reader& reader);

// Walks the entity section of the drawing at `path` on two readers in
// step: one frames, reads the extended data of and decodes each record,
// the other passes over the records in calls of pass_entities taking
// `capacity` records at a time. After every such call the two readers'
// streams, walk state, record buffer and record header are compared (the
// body's own fields are not: passing leaves them). Returns "" when the
// walks agree (and when the drawing is not identified), else where and
// how they part. Stops agreeing after `record_limit` records.
std::string passing_walk_difference(const std::string& path, std::size_t capacity,
                                    std::size_t record_limit = 1000000);

}  // namespace karvel::testing
