#include "entities/entity_scan.h"

#include <algorithm>
#include <cstring>

#include "reader/reader.h"
#include "entities/entity_decoders.h"
#include "entities/record_framing.h"

namespace karvel::detail {
namespace {

using namespace framing;

// Jump records chain sections together; a drawing needs a handful per
// walk. More than this many in a row can only be a cycle.
constexpr int kMaxJumpsPerCall = 64;

// A well-formed walk frames every byte of the file at most once, so a walk
// that has framed more bytes than the file holds is going round in a
// cycle of jumps (or of records that lead back to themselves).
bool walk_overran(const DrawingSlot& slot) { return slot.walk_bytes > slot.current_stream->file_size(); }

// Positions `stream` at a file offset taken from the drawing. An offset
// before the file's start names no record: the stream goes to the file's
// end, where the next header read meets the end marker, rather than
// reading on wherever it stood. Returns false for such an offset.
bool seek_in_file(Stream& stream, std::int64_t offset) {
  if (offset >= 0) return stream.seek(offset);
  stream.seek(stream.file_size());
  return false;
}

}  // namespace

int start_entity_scan(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  slot.current_stream = &slot.main_stream;
  slot.block_walk = false;
  slot.walk_bytes = 0;
  return seek_in_file(slot.main_stream, slot.directory.entity_start) ? 0 : -1;
}

namespace {

// Fields of a record header that lies whole in the stream's buffer (nine
// bytes: the fixed eight and the extra flags byte that may follow). They
// are taken from one load instead of a bounds check per field; the effect
// on the entity, the slot and the stream is that of read_header_bytewise.
[[gnu::always_inline]] inline int read_header_buffered(EntityRecord& e, DrawingSlot& slot, Stream& stream,
                                                      const std::uint8_t* p) {
  std::uint64_t fixed;
  std::memcpy(&fixed, p, 8);
  const std::uint8_t extra = p[8];
  const auto byte = static_cast<std::uint8_t>(fixed);
  e.offset = stream.position();
  if (byte == kEndMarker) {
    e.type = kEndMarker;
    stream.consume(1);
    return -1;
  }
  e.extrusion_set = false;
  e.extra_flags = 0;
  e.extra_word_flag = false;
  e.has_xdata = false;
  e.point1.z = 0.0;
  e.point2.z = 0.0;
  e.deleted = (byte & 0x80) != 0;
  const auto type = static_cast<std::uint8_t>(byte & 0x7F);
  e.type = type;
  if (is_one_byte_type(type)) {
    e.header_length = 1;
    stream.consume(1);
    slot.walk_bytes += 1;
    return 1;
  }
  const auto flags = static_cast<std::uint8_t>(fixed >> 8);
  auto length = static_cast<std::uint16_t>(fixed >> 16);
  e.flags = flags;
  e.stored_length = length;
  slot.walk_bytes += std::max<std::uint16_t>(length, 8);
  if (type == kJumpRecord) {
    e.header_length = 8;
    e.remaining = length;
    slot.jump_target = static_cast<std::int32_t>(fixed >> 32);
    stream.consume(8);
    stream.skip(less_by(length, 8));
    return 1;
  }
  e.layer_index = static_cast<std::uint16_t>(fixed >> 32);
  e.options = static_cast<std::uint16_t>(fixed >> 48);
  length = less_by(length, 8);
  e.xdata_remaining = 0;
  if (flags & 0x40) {
    e.extra_flags = extra;
    length = less_by(length, 1);
    if (extra & 0x02) e.has_xdata = true;
    e.header_length = 9;
    stream.consume(9);
  } else {
    e.header_length = 8;
    stream.consume(8);
  }
  e.remaining = length;
  return 1;
}

// The same header read field by field, where it may reach past the buffer
// or the end of the file.
[[gnu::noinline]] int read_header_bytewise(EntityRecord& e, DrawingSlot& slot, Stream& stream) {
  e.offset = stream.position();
  const int byte = stream.read_byte();  // -1 at the end of the file reads as the end marker
  e.type = static_cast<std::uint8_t>(byte);
  if (e.type == kEndMarker) return -1;

  e.extrusion_set = false;
  e.extra_flags = 0;
  e.extra_word_flag = false;
  e.has_xdata = false;
  e.point1.z = 0.0;
  e.point2.z = 0.0;
  e.deleted = (byte & 0x80) != 0;
  e.type = static_cast<std::uint8_t>(byte & 0x7F);
  if (is_one_byte_type(e.type)) {
    e.header_length = 1;
    slot.walk_bytes += 1;
    return 1;
  }

  e.header_length = 8;
  e.flags = static_cast<std::uint8_t>(stream.read_byte());
  e.remaining = stream.read_word();
  e.stored_length = e.remaining;
  slot.walk_bytes += std::max<std::uint16_t>(e.remaining, 8);
  if (e.type == kJumpRecord) {
    slot.jump_target = stream.read_long();
    stream.skip(less_by(e.remaining, 8));
    return 1;
  }

  e.layer_index = stream.read_word();
  e.options = stream.read_word();
  // A stored length shorter than the header leaves an empty body.
  e.remaining = less_by(e.remaining, 8);
  e.xdata_remaining = 0;
  if (e.flags & 0x40) {
    e.extra_flags = static_cast<std::uint8_t>(stream.read_byte());
    e.remaining = less_by(e.remaining, 1);
    if (e.extra_flags & 0x02) e.has_xdata = true;
    e.header_length = 9;
  }
  return 1;
}

[[gnu::always_inline]] inline int read_header(EntityRecord& e, DrawingSlot& slot, Stream& stream) {
  if (const std::uint8_t* p = stream.buffered(9)) [[likely]]
    return read_header_buffered(e, slot, stream, p);
  return read_header_bytewise(e, slot, stream);
}

// Follows the jump record just read, and any that its target holds, to the
// next record that is not a jump. Jumps are rare, so this is kept apart
// from the walk's straight path.
[[gnu::noinline]] int follow_jumps(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  const SectionDirectory& dir = slot.directory;
  EntityRecord& e = reader.entity;
  e.jumps_from = e.offset;
  for (int jumps = 1; e.type == kJumpRecord; ++jumps) {
    e.jumps_bytes += std::max<std::uint16_t>(e.stored_length, 8);
    if (jumps > kMaxJumpsPerCall) return 0;
    const bool to_extra = (static_cast<std::uint32_t>(slot.jump_target) & 0x80000000u) != 0;
    slot.jump_target &= 0x03FFFFFF;
    std::int64_t target = slot.jump_target;
    if (to_extra) {
      slot.current_stream = &slot.extra_stream;
      target += dir.extra_start;
    } else {
      slot.current_stream = slot.block_walk ? &slot.block_stream : &slot.main_stream;
    }
    seek_in_file(*slot.current_stream, target);
    if (read_header(reader.entity, slot, *slot.current_stream) != 1 || walk_overran(slot)) return 0;
  }
  return 1;
}

}  // namespace

int read_entity_header(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  return read_header(reader.entity, slot, *slot.current_stream);
}

namespace {

// The header of a record with a body (not a jump, not a one-byte record,
// not the end marker) that lies whole in the stream's buffer, the record
// of nearly every call: all fields are taken from the buffer before any is
// stored. The effect is that of read_header and the overrun test.
[[gnu::always_inline]] inline int read_body_record_header(EntityRecord& e, DrawingSlot& slot, Stream& stream,
                                                         const std::uint8_t* p) {
  const BodyRecordHeader h = parse_body_record_header(p);
  const std::int64_t walked = slot.walk_bytes + h.framed_bytes();
  e.offset = stream.position();
  e.header_length = static_cast<std::uint8_t>(h.header_length);
  stream.consume(h.header_length);
  store_body_record_header(e, h);
  slot.walk_bytes = walked;
  return walked > stream.file_size() ? 0 : 1;
}

// next_entity for every other case: a header across the buffer's end or
// the file's, the end marker, one-byte records and jumps.
[[gnu::noinline]] int next_entity_generic(Reader& reader, DrawingSlot& slot, Stream& stream) {
  if (read_header(reader.entity, slot, stream) != 1 || walk_overran(slot)) return 0;
  if (reader.entity.type == kJumpRecord) return follow_jumps(reader);
  return 1;
}

}  // namespace

int next_entity(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  Stream& stream = *slot.current_stream;
  reader.entity.jumps_from = -1;
  reader.entity.jumps_bytes = 0;
  if (!slot.block_walk) {
    // The section's end only counts in the main section: the extra section
    // lies beyond it.
    const auto p = static_cast<std::int32_t>(stream.position());
    if (p < slot.directory.extra_start && p >= slot.directory.entity_end) return 0;
  }
  const std::uint8_t* p = stream.buffered(9);
  if (p != nullptr && type_byte_has_body(p[0])) [[likely]]
    return read_body_record_header(reader.entity, slot, stream, p);
  return next_entity_generic(reader, slot, stream);
}

int decode_entity(Reader& reader) {
  if (!has_body(reader.entity.type)) return 0;
  read_body(reader);
  decode_body_fields(reader);
  return 1;
}


}  // namespace karvel::detail
