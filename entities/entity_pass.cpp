#include "entities/entity_pass.h"

#include <algorithm>
#include <limits>

#include "entities/entity_scan.h"
#include "entities/extended_data.h"
#include "entities/record_framing.h"

namespace karvel {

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

// How far into a window of `size` bytes at file offset `position` records
// may start: short of the nine bytes of the longest header, and, in the
// main walk, short of the first offset where the position test of
// next_entity ends the walk. Offsets of the window are compared as the
// test compares them, as signed 32-bit values; a window that those do
// not cover in order is left to next_entity.
std::size_t record_start_limit(std::int64_t position, std::size_t size, bool main_walk,
                               const SectionDirectory& dir) {
  if (size < 9) return 0;
  std::size_t limit = size - 8;
  if (!main_walk) return limit;
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
  if (position < 0 || position + static_cast<std::int64_t>(size) > kMax32) return 0;
  const std::int64_t entity_end = dir.entity_end;
  const std::int64_t extra_start = dir.extra_start;
  if (entity_end >= extra_start) return limit;  // the test never holds
  if (position >= extra_start) return limit;    // past the range where it holds
  if (position >= entity_end) return 0;         // it holds here
  return std::min<std::int64_t>(static_cast<std::int64_t>(limit), entity_end - position);
}

// Passes over the records from the current position on while each is an
// ordinary one that lies whole in the current stream's buffer: a record
// with a body of at most the record buffer's size and a header of eight
// bytes, short of entity_end in the main walk. Stops at `capacity` records
// and at the first record that needs next_entity (a jump, a one-byte
// record, the end marker, a header with extra flags, a record across the
// buffer's end). Returns how many were passed.
std::size_t pass_buffered_entities(Reader& reader, std::uint8_t* type_bytes, std::size_t capacity) {
  DrawingSlot& slot = reader.slot();
  Stream& stream = *slot.current_stream;
  const std::uint8_t* const window = stream.buffered_bytes();
  const std::size_t window_size = stream.buffered_size();
  // The bytes a walk frames never outrun the bytes it moves over, so a
  // window that cannot take the walk past the file's size needs no test
  // per record; near that bound the records go to next_entity.
  if (slot.walk_bytes + static_cast<std::int64_t>(window_size) > stream.file_size()) return 0;
  const std::size_t start_limit =
      record_start_limit(stream.position(), window_size, !slot.block_walk, slot.directory);

  // Where each record starts, for the record buffer and sequence_open,
  // which are worked out once the window's records are known.
  constexpr std::size_t kMaxRecords = 512;
  const std::uint8_t* starts[kMaxRecords];  // where each record passed starts
  capacity = std::min(capacity, kMaxRecords);

  // A record taken here has a header of 8 bytes and a stored length of at
  // least that, so the bytes it moves the stream over are its stored
  // length, and so are the bytes the walk counts as framed.
  const std::uint8_t* record = window;
  const std::uint8_t* const last_start = window + start_limit;  // records start before it
  const std::uint8_t* const window_end = window + window_size;
  std::size_t passed = 0;
  unsigned longest_body = 0;
  while (record < last_start) {
    const unsigned type_byte = record[0];
    // The length on its own load: the walk's chain from one record to
    // the next is this load and one addition.
    std::uint16_t stored_length;
    std::memcpy(&stored_length, record + 2, 2);
    // A header with the extra flags byte (flags 0x40), which may announce
    // extended data, is left to next_entity.
    if (!type_byte_has_body(static_cast<std::uint8_t>(type_byte)) || (record[1] & 0x40) != 0) break;
    // Unsigned: a stored length shorter than the header comes out huge.
    const unsigned body_length = stored_length - 8u;
    if (body_length > RecordBuffer::kSize || stored_length > window_end - record) break;  // past the window
    starts[passed] = record;
    type_bytes[passed] = static_cast<std::uint8_t>(type_byte);
    longest_body = std::max(longest_body, body_length);
    record += stored_length;
    if (++passed == capacity) break;
  }
  const auto at = static_cast<std::size_t>(record - window);
  if (passed == 0) return 0;

  // Every record passed has an 8-byte header and a body of at least 0 bytes.
  auto body_length_of = [&](std::size_t i) { return static_cast<std::size_t>((starts[i][2] | (starts[i][3] << 8)) - 8); };
  store_body_record_header(reader.entity, parse_body_record_header(starts[passed - 1]));
  stream.consume(at);
  slot.walk_bytes += static_cast<std::int64_t>(at);

  // The record buffer as copying each body in turn leaves it: each byte
  // from the last body that reached it. From the last record back, each
  // body gives the bytes beyond those of the bodies after it, until the
  // longest has given its own.
  RecordBuffer& buffer = reader.record_buffer;
  buffer.cursor = 0;
  std::size_t covered = 0;
  for (std::size_t i = passed; covered < longest_body;) {
    const std::size_t body_length = body_length_of(--i);
    if (body_length > covered) {
      const std::uint8_t* body = starts[i] + 8;
      copy_body(buffer.bytes + covered, body + covered, body_length - covered);
      covered = body_length;
    }
  }
  // sequence_open is what the last record that opens or closes a sequence
  // left.
  for (std::size_t i = passed; i-- > 0;) {
    const std::uint8_t* record = starts[i];
    const unsigned type = record[0] & 0x7Fu;
    const bool if_closed = sequence_open_after(false, type, record[1]);
    if (if_closed == sequence_open_after(true, type, record[1])) {
      slot.sequence_open = if_closed;
      break;
    }
  }
  return passed;
}

}  // namespace

std::size_t pass_entities(Reader& reader, std::uint8_t* type_bytes, std::size_t capacity) {
  const EntityRecord& e = reader.entity;
  std::size_t passed = 0;
  while (passed < capacity) {
    if (const std::size_t n = pass_buffered_entities(reader, type_bytes + passed, capacity - passed)) {
      passed += n;
      continue;
    }
    if (next_entity(reader) == 0) break;
    if (e.has_xdata) pass_xdata(reader);
    pass_entity(reader);
    type_bytes[passed++] = static_cast<std::uint8_t>(e.type | (e.deleted ? 0x80 : 0));
  }
  return passed;
}

}  // namespace karvel
