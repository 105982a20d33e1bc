#include "entities/entity_scan.h"

#include <algorithm>
#include <cstring>

#include "access/reader.h"
#include "entities/entity_decoders.h"

namespace karvel {
namespace {

// Jump records chain sections together; a drawing needs a handful per
// walk. More than this many in a row can only be a cycle.
constexpr int kMaxJumpsPerCall = 64;

constexpr std::uint8_t kEndMarker = 0xFF;
constexpr std::uint8_t kJumpRecord = 18;

// Records of these types are their type byte alone.
bool is_one_byte_type(unsigned type) { return type == 0 || type == 5 || type == 6 || type == 10 || type >= 25; }

bool has_body(unsigned type) {
  return type >= 1 && type <= 24 && type != 5 && type != 6 && type != 10 && type != kJumpRecord;
}

std::uint16_t less_by(std::uint16_t value, std::uint16_t by) {
  return value > by ? static_cast<std::uint16_t>(value - by) : 0;
}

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

// Reads the body into the record buffer in one copy. A body longer than
// the buffer keeps its leading bytes and the rest is passed over, so the
// stream stands at the next record either way.
void read_body(Reader& reader) {
  RecordBuffer& buffer = reader.record_buffer;
  Stream& stream = reader.stream();
  const std::size_t length = reader.entity.remaining;
  const std::size_t kept = std::min(length, RecordBuffer::kSize);
  stream.read_bytes(buffer.bytes, kept);
  if (length > kept) stream.skip(length - kept);
  buffer.cursor = 0;
}

void decode_common_fields(Reader& reader) {
  EntityRecord& e = reader.entity;
  const DrawingSlot& slot = reader.slot();
  const std::int16_t version = slot.version_index;
  e.color = 0;
  e.linetype_index = 256;
  e.elevation = 0.0;
  e.thickness = 0.0;
  e.extrusion = Point3{};

  if (e.flags & 0x01) {
    const std::uint8_t c = take_byte(reader);
    e.color = c == 0 ? -1 : c;
  }
  if (e.flags & 0x02) e.linetype_index = version >= VER_AC1009 ? take_word(reader) : take_byte(reader);
  // From AC1006 on, lines, points, 3D lines and 3D faces use this flag to
  // say that their points carry no z; they have no elevation field.
  const bool flat_type = e.type == 1 || e.type == 2 || e.type == 21 || e.type == 22;
  if ((e.flags & 0x04) && (version < VER_AC1006 || !flat_type)) e.elevation = take_double(reader);
  if (e.flags & 0x08) e.thickness = take_double(reader);
  // AC1006 entities inside block definitions carry no handle.
  const bool handles = version >= VER_AC1009 || (version == VER_AC1006 && !slot.block_walk);
  if (handles && (e.flags & 0x20)) {
    const auto n = static_cast<std::int8_t>(take_byte(reader));
    e.handle_length = n;
    const bool valid = n >= 0 && n <= 8;
    for (int i = 0; i < 8; ++i) e.handle[i] = valid && i >= 8 - n ? take_byte(reader) : 0;
  }
  if (version >= VER_AC1009 && (e.extra_flags & 0x04)) {
    e.extra_word = take_word(reader);
    if (e.extra_word & 0x0001) e.extra_word_flag = true;
  }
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
int read_header_buffered(EntityRecord& e, DrawingSlot& slot, Stream& stream, const std::uint8_t* p) {
  std::uint64_t fixed;
  std::memcpy(&fixed, p, 8);
  const std::uint8_t extra = p[8];
  const auto byte = static_cast<std::uint8_t>(fixed);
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
    stream.consume(1);
    slot.walk_bytes += 1;
    return 1;
  }
  const auto flags = static_cast<std::uint8_t>(fixed >> 8);
  auto length = static_cast<std::uint16_t>(fixed >> 16);
  e.flags = flags;
  slot.walk_bytes += std::max<std::uint16_t>(length, 8);
  if (type == kJumpRecord) {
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
    stream.consume(9);
  } else {
    stream.consume(8);
  }
  e.remaining = length;
  return 1;
}

// The same header read field by field, where it may reach past the buffer
// or the end of the file.
int read_header_bytewise(EntityRecord& e, DrawingSlot& slot, Stream& stream) {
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
    slot.walk_bytes += 1;
    return 1;
  }

  e.flags = static_cast<std::uint8_t>(stream.read_byte());
  e.remaining = stream.read_word();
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
  }
  return 1;
}

}  // namespace

int read_entity_header(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  Stream& stream = *slot.current_stream;
  if (const std::uint8_t* p = stream.buffered(9)) return read_header_buffered(reader.entity, slot, stream, p);
  return read_header_bytewise(reader.entity, slot, stream);
}

int next_entity(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  const SectionDirectory& dir = slot.directory;
  if (!slot.block_walk) {
    // The section's end only counts in the main section: the extra section
    // lies beyond it.
    const auto p = static_cast<std::int32_t>(slot.current_stream->position());
    if (p < dir.extra_start && p >= dir.entity_end) return 0;
  }
  if (read_entity_header(reader) != 1 || walk_overran(slot)) return 0;

  for (int jumps = 1; reader.entity.type == kJumpRecord; ++jumps) {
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
    if (read_entity_header(reader) != 1 || walk_overran(slot)) return 0;
  }
  return 1;
}

int decode_entity(Reader& reader) {
  if (!has_body(reader.entity.type)) return 0;
  read_body(reader);
  decode_common_fields(reader);
  decode_type_fields(reader);
  return 1;
}

std::uint16_t take_string(Reader& reader, char* dst, std::size_t capacity) {
  RecordBuffer& buffer = reader.record_buffer;
  const std::uint16_t n = buffer.take_word();
  if (capacity == 0) {
    buffer.cursor += n;
    return n;
  }
  const std::size_t start = buffer.cursor;
  const std::size_t in_buffer = start < RecordBuffer::kSize ? RecordBuffer::kSize - start : 0;
  const std::size_t count = std::min({static_cast<std::size_t>(n), in_buffer, capacity - 1});
  if (count > 0) std::memcpy(dst, buffer.bytes + start, count);
  dst[count] = '\0';
  buffer.cursor += n;
  return n;
}

void take_extrusion(Reader& reader) {
  EntityRecord& e = reader.entity;
  e.extrusion_set = true;
  e.extrusion.x = take_double(reader);
  e.extrusion.y = take_double(reader);
  e.extrusion.z = take_double(reader);
  if (e.extrusion.x == 0.0 && e.extrusion.y == 0.0 && e.extrusion.z == 0.0) e.extrusion_set = false;
}

}  // namespace karvel
