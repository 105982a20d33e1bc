#pragma once
// The reader's one record buffer, shared by table records and entity
// bodies, with a cursor for decoding from memory. Every read is bounded by
// the buffer: bytes beyond its end read as zero, so a decoder can be a
// straight list of field reads whatever the record's stored sizes say.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace karvel {

struct RecordBuffer {
  static constexpr std::size_t kSize = 1288;

  std::uint8_t bytes[kSize] = {};
  std::size_t cursor = 0;

  // Reads at a fixed offset from the buffer's start. The whole value lies
  // in the buffer almost always; only a read that reaches past its end
  // takes the byte-wise path that fills in the zeros.
  std::uint8_t byte_at(std::size_t offset) const { return offset < kSize ? bytes[offset] : 0; }
  std::uint16_t word_at(std::size_t offset) const {
    if (offset + 2 <= kSize) return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    return static_cast<std::uint16_t>(byte_at(offset) | (byte_at(offset + 1) << 8));
  }
  std::uint32_t long_at(std::size_t offset) const {
    std::uint32_t v;
    if (offset + 4 <= kSize) {
      std::memcpy(&v, bytes + offset, 4);  // little-endian, as the file
      return v;
    }
    return static_cast<std::uint32_t>(word_at(offset)) | (static_cast<std::uint32_t>(word_at(offset + 2)) << 16);
  }
  double double_at(std::size_t offset) const {
    double v;
    if (offset + 8 <= kSize) {
      std::memcpy(&v, bytes + offset, 8);
      return v;
    }
    std::uint8_t b[8] = {};
    for (std::size_t i = 0; i < 8; ++i) b[i] = byte_at(offset + i);
    std::memcpy(&v, b, 8);
    return v;
  }
  // Copies the text of a fixed field of `width` bytes at `offset` into dst
  // (capacity `cap`, at least 1): up to its first NUL, the field's end, the
  // buffer's end or cap - 1 characters, whichever comes first.
  void text_at(std::size_t offset, std::size_t width, char* dst, std::size_t cap) const {
    std::size_t n = 0;
    while (n < width && n + 1 < cap && offset + n < kSize && bytes[offset + n] != 0) {
      dst[n] = static_cast<char>(bytes[offset + n]);
      ++n;
    }
    dst[n] = '\0';
  }

  // Reads at the cursor, each moving it on.
  std::uint8_t take_byte() { return byte_at(cursor++); }
  std::uint16_t take_word() {
    std::uint16_t v = word_at(cursor);
    cursor += 2;
    return v;
  }
  std::int32_t take_long() {
    std::uint32_t v = long_at(cursor);
    cursor += 4;
    return static_cast<std::int32_t>(v);
  }
  double take_double() {
    double v = double_at(cursor);
    cursor += 8;
    return v;
  }
};

}  // namespace karvel
