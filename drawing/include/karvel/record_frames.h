#pragma once
// What the framing walk (Drawing::record_frames) yields: every record of
// the entity section or of a block definition as the typed walk frames it
// (the same records, places, jumps, warnings and errors), with the
// record's header and only those of its fields that checks of a
// drawing's shape need, so that a checker pays for framing and not for
// making entities.
//
//   karvel::Error error;
//   for (const karvel::RecordFrame& r : drawing->record_frames(error))
//     if (r.bytes_over != 0 || !r.numbers_finite) ...
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>

#include "karvel/entities.h"

namespace karvel {

struct RecordFrame {
  std::uint8_t type_code = 0;  // as stored, bit 7 (deleted) cleared
  bool deleted = false;        // bit 7 of the type byte
  // Whether the drawing's version defines fields for the type: false for
  // a one-byte record and for a body of a type the version lacks (what
  // the typed walk yields as an OtherRecord).
  bool has_fields = false;
  EntityPlace place = EntityPlace::entities;
  // Where it lies, what its fields leave of its body, and the jumps
  // before it: as EntityCommon has them.
  std::int64_t offset = 0;
  std::uint32_t size = 0;
  std::int32_t bytes_over = 0;
  std::int64_t jump_offset = -1;
  std::uint32_t jump_bytes = 0;
  std::uint8_t record_flags = 0;  // the flags byte, as stored
  std::uint16_t options = 0;
  std::uint16_t layer_index = 0;
  std::uint16_t linetype_index = 256;  // as stored; 256 when the record has none
  // Whether that index names a linetype of the table, by layer or by block
  // (EntityCommon::linetype not empty).
  bool linetype_named = true;
  // The block of an insert or a dimension, the style of a text, an
  // attribute definition, an attribute or a shape; 0 for other kinds.
  std::uint16_t block_index = 0;
  std::uint8_t style_index = 0;
  bool attribs_follow = false;  // an insert whose attributes follow it
  // Every number of its fields and of its extended data is finite (no NaN,
  // no infinity).
  bool numbers_finite = true;
};

}  // namespace karvel
