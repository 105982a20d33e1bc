#include "entities/entity_pass.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "entities/record_framing.h"
#include "entities/window_walk.h"
#include "entities/xdata_items.h"

namespace karvel::detail {

using namespace framing;

int pass_entity(Reader& reader) {
  const EntityRecord& e = reader.entity;
  if (!has_body(e.type)) return 0;
  read_body(reader);
  DrawingSlot& slot = reader.slot();
  slot.sequence_open = sequence_open_after(slot.sequence_open, e.type, e.flags);
  return 1;
}

namespace {

// Passes over the records that frame_windows takes, and leaves the reader
// as decoding them in turn would: the record header of the last, the
// record buffer and sequence_open.
template <typename Sink>
[[gnu::always_inline]] inline std::size_t pass_in_place(Reader& reader, Sink& sink, std::size_t capacity, xdata::WalkLayouts& layouts) {
  FramedRecords records;
  DrawingSlot& slot = reader.slot();
  frame_windows(reader, sink, capacity, layouts, records);
  const std::size_t passed = records.count;
  if (passed == 0) return 0;

  // The record header as the last record leaves it: a one-byte record
  // sets its type and clears the extra flags, over what the last record
  // with a body (in this call or before) left.
  EntityRecord& e = reader.entity;
  std::size_t last_with_body = passed;
  while (last_with_body > 0 && !type_byte_has_body(records.starts[last_with_body - 1][0])) --last_with_body;
  if (last_with_body > 0) {
    store_body_record_header(e, parse_body_record_header(records.starts[last_with_body - 1]));
    e.remaining = records.bodies[last_with_body - 1];
  }
  if (last_with_body < passed) {
    const std::uint8_t type_byte = records.starts[passed - 1][0];
    e.type = static_cast<std::uint8_t>(type_byte & 0x7F);
    e.deleted = (type_byte & 0x80) != 0;
    e.extra_flags = 0;
    e.has_xdata = false;
    e.header_length = 1;
  }

  // The record buffer as copying each body in turn leaves it: each byte
  // from the last body that reached it. From the last record back, each
  // body gives the bytes beyond those of the bodies after it, until the
  // longest has given its own.
  std::uint16_t longest = 0;
  for (std::size_t i = 0; i < passed; ++i) longest = std::max(longest, records.bodies[i]);
  RecordBuffer& buffer = reader.record_buffer;
  buffer.cursor = 0;
  std::size_t covered = 0;
  for (std::size_t i = passed; covered < longest;) {
    const std::size_t body_length = records.bodies[--i];
    if (body_length > covered) {
      const std::uint8_t* body = records.starts[i] + records.stored_length(i) - body_length;
      copy_body(buffer.bytes + covered, body + covered, body_length - covered);
      covered = body_length;
    }
  }
  // sequence_open is what the last record that opens or closes a sequence
  // left.
  for (std::size_t i = passed; i-- > 0;) {
    const std::uint8_t* record = records.starts[i];
    const unsigned type = record[0] & 0x7Fu;
    const bool if_closed = sequence_open_after(false, type, record[1]);
    if (if_closed == sequence_open_after(true, type, record[1])) {
      slot.sequence_open = if_closed;
      break;
    }
  }
  return passed;
}

// Where the type byte of each record passed goes: into the caller's
// array in turn, or onto its count.
struct StoredTypeBytes {
  static constexpr bool kTakesOneByteRecords = true;
  std::uint8_t* next;
  void put(std::uint8_t type_byte) { *next++ = type_byte; }
  void take_back(std::uint8_t) { --next; }
};
struct CountedTypeBytes {
  static constexpr bool kTakesOneByteRecords = true;
  long* counts;
  void put(std::uint8_t type_byte) { ++counts[type_byte]; }
  void take_back(std::uint8_t type_byte) { --counts[type_byte]; }
};

template <typename Sink>
std::size_t pass_records(Reader& reader, Sink sink, std::size_t capacity, xdata::WalkLayouts& layouts) {
  const EntityRecord& e = reader.entity;
  std::size_t passed = 0;
  while (passed < capacity) {
    if (const std::size_t n = pass_in_place(reader, sink, capacity - passed, layouts)) {
      passed += n;
      continue;
    }
    if (next_entity(reader) == 0) break;
    if (e.has_xdata) pass_xdata(reader);
    pass_entity(reader);
    sink.put(static_cast<std::uint8_t>(e.type | (e.deleted ? 0x80 : 0)));
    ++passed;
  }
  return passed;
}

}  // namespace

std::size_t pass_entities(Reader& reader, std::uint8_t* type_bytes, std::size_t capacity) {
  xdata::WalkLayouts layouts;
  return pass_records(reader, StoredTypeBytes{type_bytes}, capacity, layouts);
}

std::size_t count_entities(Reader& reader, long (&counts)[256], std::size_t capacity, xdata::WalkLayouts& layouts) {
  return pass_records(reader, CountedTypeBytes{counts}, capacity, layouts);
}

std::size_t count_entities(Reader& reader, long (&counts)[256], std::size_t capacity) {
  xdata::WalkLayouts layouts;
  return count_entities(reader, counts, capacity, layouts);
}

}  // namespace karvel::detail
