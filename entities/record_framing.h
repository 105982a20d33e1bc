#pragma once
// What the entity scan and the walk that passes over bodies share: which
// records have a body, the header of a record with a body, and the copy of
// a body into the record buffer. Inline, for the walks' straight paths;
// not part of the installed headers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reader/reader.h"

namespace karvel::detail::framing {

constexpr std::uint8_t kEndMarker = 0xFF;
constexpr std::uint8_t kJumpRecord = 18;

// Records of types 0, 5, 6, 10 and from 25 on are their type byte alone.
constexpr std::uint32_t kOneByteTypes = (1u << 0) | (1u << 5) | (1u << 6) | (1u << 10);
constexpr bool is_one_byte_type(unsigned type) { return type >= 25 || ((kOneByteTypes >> type) & 1) != 0; }

// All other types below 25 but jump records have a body.
constexpr bool has_body(unsigned type) {
  return type < 25 && ((~(kOneByteTypes | (1u << kJumpRecord)) >> type) & 1) != 0;
}

// has_body of a whole type byte, the deleted bit included, from a table:
// one load where the walks test every record.
struct BodyTypeBytes {
  bool has_body[256] = {};
  constexpr BodyTypeBytes() {
    for (unsigned byte = 0; byte < 256; ++byte) has_body[byte] = framing::has_body(byte & 0x7Fu);
  }
};
inline constexpr BodyTypeBytes kBodyTypeBytes;
inline bool type_byte_has_body(std::uint8_t type_byte) { return kBodyTypeBytes.has_body[type_byte]; }

constexpr std::uint16_t less_by(std::uint16_t value, std::uint16_t by) {
  return value > by ? static_cast<std::uint16_t>(value - by) : 0;
}

// The header of a record with a body, taken from the nine bytes at p (the
// fixed eight and the extra flags byte that may follow).
struct BodyRecordHeader {
  std::uint8_t type_byte;  // the type in bits 0-6, bit 7 set for a deleted record
  std::uint8_t flags;
  std::uint16_t stored_length;  // the record's length as stored, header included
  std::uint16_t layer_index;
  std::uint16_t options;
  std::uint8_t extra_flags;  // 0 when flags 0x40 is clear
  std::uint16_t body_length;
  std::size_t header_length;  // 8, or 9 with the extra flags byte

  bool has_xdata() const { return (extra_flags & 0x02) != 0; }
  // What the walk counts as framed for this record.
  std::uint16_t framed_bytes() const { return std::max<std::uint16_t>(stored_length, 8); }
};

[[gnu::always_inline]] inline BodyRecordHeader parse_body_record_header(const std::uint8_t* p) {
  std::uint64_t fixed;
  std::memcpy(&fixed, p, 8);
  BodyRecordHeader h;
  h.type_byte = static_cast<std::uint8_t>(fixed);
  h.flags = static_cast<std::uint8_t>(fixed >> 8);
  h.stored_length = static_cast<std::uint16_t>(fixed >> 16);
  h.layer_index = static_cast<std::uint16_t>(fixed >> 32);
  h.options = static_cast<std::uint16_t>(fixed >> 48);
  const bool has_extra_flags = (h.flags & 0x40) != 0;
  h.extra_flags = has_extra_flags ? p[8] : 0;
  // A stored length shorter than the header leaves an empty body.
  h.body_length = less_by(h.stored_length, 8);
  if (has_extra_flags) h.body_length = less_by(h.body_length, 1);
  h.header_length = has_extra_flags ? 9 : 8;
  return h;
}

// Stores the header into the current entity as the record header read
// leaves it.
[[gnu::always_inline]] inline void store_body_record_header(EntityRecord& e, const BodyRecordHeader& h) {
  e.type = static_cast<std::uint8_t>(h.type_byte & 0x7F);
  e.deleted = (h.type_byte & 0x80) != 0;
  e.flags = h.flags;
  e.remaining = h.body_length;
  e.stored_length = h.stored_length;
  e.layer_index = h.layer_index;
  e.options = h.options;
  e.extra_flags = h.extra_flags;
  e.has_xdata = h.has_xdata();
  e.xdata_remaining = 0;
  e.extrusion_set = false;
  e.extra_word_flag = false;
  e.point1.z = 0.0;
  e.point2.z = 0.0;
}

// Copies a body that lies whole in the stream's buffer. Most bodies are
// a few dozen bytes: two overlapping moves of a fixed size copy them
// without the call and the size dispatch of a general copy.
[[gnu::always_inline]] inline void copy_body(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (n > 64) {
    std::memcpy(dst, src, n);
  } else if (n >= 32) {
    std::memcpy(dst, src, 32);
    std::memcpy(dst + n - 32, src + n - 32, 32);
  } else if (n >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Reads the body of the current entity into the record buffer in one copy.
// A body longer than the buffer keeps its leading bytes and the rest is
// passed over, so the stream stands at the next record either way.
[[gnu::always_inline]] inline void read_body(Reader& reader) {
  RecordBuffer& buffer = reader.record_buffer;
  Stream& stream = reader.stream();
  const std::size_t length = reader.entity.remaining;
  buffer.cursor = 0;
  if (length <= RecordBuffer::kSize) [[likely]] {
    if (const std::uint8_t* body = stream.buffered(length)) [[likely]] {
      copy_body(buffer.bytes, body, length);
      stream.consume(length);
      return;
    }
  }
  const std::size_t kept = std::min(length, RecordBuffer::kSize);
  stream.read_bytes(buffer.bytes, kept);
  if (length > kept) stream.skip(length - kept);
}

// sequence_open as the decoders of a record of this type leave it: a block
// reference with attributes (flags 0x80) and a polyline open a sequence, a
// sequence end closes it.
inline bool sequence_open_after(bool open, unsigned type, unsigned flags) {
  if (type == 19 || (type == 14 && (flags & 0x80) != 0)) return true;
  if (type == 17) return false;
  return open;
}

}  // namespace karvel::detail::framing
