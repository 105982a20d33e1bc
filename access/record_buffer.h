#pragma once
// The reader's one record buffer, shared by table records and entity
// bodies, with a cursor for decoding from memory. Every read is bounded by
// the buffer: bytes beyond its end read as zero, so a decoder can be a
// straight list of field reads whatever the record's stored sizes say.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace karvel::detail {

struct RecordBuffer {
  static constexpr std::size_t kSize = 1288;

  std::uint8_t bytes[kSize] = {};
  std::size_t cursor = 0;

  // Reads at a fixed offset from the buffer's start. The whole value lies
  // in the buffer almost always; a read that reaches past its end takes the
  // byte-wise path, kept out of line, that fills in the zeros.
  std::uint8_t byte_at(std::size_t offset) const { return offset < kSize ? bytes[offset] : 0; }
  std::uint16_t word_at(std::size_t offset) const {
    if (offset + 2 <= kSize) [[likely]] {
      return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    return static_cast<std::uint16_t>(tail_at(offset, 2));
  }
  std::uint32_t long_at(std::size_t offset) const {
    if (offset + 4 <= kSize) [[likely]] {
      std::uint32_t v;
      std::memcpy(&v, bytes + offset, 4);  // little-endian, as the file
      return v;
    }
    return static_cast<std::uint32_t>(tail_at(offset, 4));
  }
  double double_at(std::size_t offset) const {
    double v;
    if (offset + 8 <= kSize) [[likely]] {
      std::memcpy(&v, bytes + offset, 8);
      return v;
    }
    const std::uint64_t raw = tail_at(offset, 8);
    std::memcpy(&v, &raw, 8);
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

 private:
  // The `width` bytes from `offset` on, low byte first, those past the
  // buffer's end as zero.
  std::uint64_t tail_at(std::size_t offset, std::size_t width) const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(byte_at(offset + i)) << (8 * i);
    return v;
  }
};

// A cursor on the record buffer for the decode of one record. It starts at
// the buffer's cursor and writes its position back when it goes out of
// scope; in between it lives in a register, where the buffer's own cursor
// would be stored and loaded again around every field (any byte stored to
// the entity might, for the compiler, be the cursor).
class RecordCursor {
 public:
  explicit RecordCursor(RecordBuffer& buffer) : buffer_(buffer), at_(buffer.cursor) {}
  ~RecordCursor() { buffer_.cursor = at_; }
  RecordCursor(const RecordCursor&) = delete;
  RecordCursor& operator=(const RecordCursor&) = delete;

  std::uint8_t take_byte() { return buffer_.byte_at(at_++); }
  std::uint16_t take_word() {
    const std::uint16_t v = buffer_.word_at(at_);
    at_ += 2;
    return v;
  }
  std::int32_t take_long() {
    const std::uint32_t v = buffer_.long_at(at_);
    at_ += 4;
    return static_cast<std::int32_t>(v);
  }
  double take_double() {
    const double v = buffer_.double_at(at_);
    at_ += 8;
    return v;
  }
  // A counted string: a 16-bit length n, then n bytes, copied into dst
  // (capacity `capacity`) and NUL-terminated. The copy stops at the end of
  // the buffer and at capacity - 1 characters; a capacity of 0 copies
  // nothing. The cursor always moves on by 2 + n. Returns n.
  std::uint16_t take_string(char* dst, std::size_t capacity) {
    const std::uint16_t n = take_word();
    if (capacity > 0) {
      const std::size_t in_buffer = at_ < RecordBuffer::kSize ? RecordBuffer::kSize - at_ : 0;
      std::size_t count = n < in_buffer ? n : in_buffer;
      if (count > capacity - 1) count = capacity - 1;
      if (count > 0) std::memcpy(dst, buffer_.bytes + at_, count);
      dst[count] = '\0';
    }
    at_ += n;
    return n;
  }
  template <std::size_t N>
  std::uint16_t take_string(char (&dst)[N]) {
    return take_string(dst, N);
  }
  // A counted string as a view of the bytes the buffer holds of it; the
  // cursor moves on by 2 + n.
  std::string_view take_text() {
    const std::uint16_t n = take_word();
    const std::size_t in_buffer = at_ < RecordBuffer::kSize ? RecordBuffer::kSize - at_ : 0;
    const std::size_t count = n < in_buffer ? n : in_buffer;
    const std::string_view text(reinterpret_cast<const char*>(buffer_.bytes) + (count > 0 ? at_ : 0), count);
    at_ += n;
    return text;
  }

 private:
  RecordBuffer& buffer_;
  std::size_t at_;
};

// A cursor on a record's body where it lies in memory (a stream's buffer,
// or a copy of the record): reads are bounded by the body, and what lies
// beyond it reads as zero, as in a record buffer cleared before the body
// was copied into it.
class BodyCursor {
 public:
  BodyCursor(const std::uint8_t* body, std::size_t length) : body_(body), length_(length) {}
  BodyCursor(const BodyCursor&) = delete;
  BodyCursor& operator=(const BodyCursor&) = delete;

  [[gnu::always_inline]] std::uint8_t take_byte() {
    const std::uint8_t v = at_ < length_ ? body_[at_] : 0;
    ++at_;
    return v;
  }
  [[gnu::always_inline]] std::uint16_t take_word() { return static_cast<std::uint16_t>(take_fixed<2>()); }
  [[gnu::always_inline]] std::int32_t take_long() { return static_cast<std::int32_t>(take_fixed<4>()); }
  [[gnu::always_inline]] double take_double() {
    const std::uint64_t raw = take_fixed<8>();
    double v;
    std::memcpy(&v, &raw, 8);
    return v;
  }
  [[gnu::always_inline]] std::string_view take_text() {
    const std::uint16_t n = take_word();
    const std::size_t in_body = at_ < length_ ? length_ - at_ : 0;
    const std::size_t count = n < in_body ? n : in_body;
    const std::string_view text(reinterpret_cast<const char*>(body_) + (count > 0 ? at_ : 0), count);
    at_ += n;
    return text;
  }
  // Where the next field starts, from the body's start.
  std::size_t position() const { return at_; }

 private:
  template <std::size_t kWidth>
  [[gnu::always_inline]] std::uint64_t take_fixed() {
    std::uint64_t v = 0;
    if (at_ + kWidth <= length_) [[likely]] {
      std::memcpy(&v, body_ + at_, kWidth);  // little-endian, as the file
    } else if (at_ < length_) {  // past the body, as every field after the first cut one lies, it is zero
      v = take_cut(body_, length_, at_, kWidth);
    }
    at_ += kWidth;
    return v;
  }
  // A value that the body's end cuts: its bytes in the body, zeros beyond.
  // Static, so that the cursor's address does not escape and its position
  // can stay in a register through a layout.
  [[gnu::noinline]] static std::uint64_t take_cut(const std::uint8_t* body, std::size_t length, std::size_t at,
                                                  std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
      if (at + i < length) v |= static_cast<std::uint64_t>(body[at + i]) << (8 * i);
    return v;
  }

  const std::uint8_t* body_;
  std::size_t length_;
  std::size_t at_ = 0;
};

}  // namespace karvel::detail
