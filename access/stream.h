#pragma once
// A buffered, read-only stream on a drawing file. Each stream owns its own
// buffer and position, so several streams on one file never disturb each
// other. Positions live in the object: no read or position query asks the
// operating system anything unless the buffer must be refilled.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "access/byte_source.h"

namespace karvel::detail {

// Drawing files are little-endian: values are copied from the buffer as
// they are stored.
static_assert(std::endian::native == std::endian::little);

// The read error of a stream whose file ended before the size it had when
// the stream was opened: a copy still arriving, or a writer truncating it.
// What was read up to there is no sign of where the drawing ends. Not an
// errno, so that no system error is taken for it.
inline constexpr int kFileShrank = 0x10000;

// The text of a stream's read error: the errno's, or "the file shrank while
// it was read".
const char* read_error_text(int read_error);

class Stream {
 public:
  Stream() = default;
  ~Stream() { close(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Opens `path` for reading with a buffer of `buffer_size` bytes.
  // Returns false (and leaves the stream closed) when the file cannot be
  // opened or the buffer cannot be had; open_error() then tells why.
  bool open(const char* path, std::size_t buffer_size);
  // Reads `source`, which other streams may share.
  bool open(std::shared_ptr<const ByteSource> source, std::size_t buffer_size);
  void close();
  bool is_open() const { return source_ != nullptr; }
  // The errno of the last failed open, 0 after a successful one.
  int open_error() const { return open_error_; }
  // The errno of the first read that failed (not the end of the file:
  // EIO and the like), 0 while none has. A failed read behaves as the end
  // of the file for the reads themselves, so that every bound still
  // holds, and every read after it, at any position, meets the end too;
  // callers look here to tell the two apart. A file that ends before the
  // size it had at open is such a failure (kFileShrank), not its end.
  int read_error() const { return read_error_; }

  // One byte 0..255, or -1 at the end of the file.
  int read_byte() {
    if (next_ < valid_) return buffer_[next_++];
    return read_byte_slow();
  }
  // Two bytes, low byte first; 0xFFFF when either byte lies past the end.
  std::uint16_t read_word() {
    if (valid_ - next_ >= 2) {
      std::uint16_t v = static_cast<std::uint16_t>(buffer_[next_] | (buffer_[next_ + 1] << 8));
      next_ += 2;
      return v;
    }
    return read_word_slow();
  }
  // Bytes missing at the end of the file read as zero.
  std::int32_t read_long() {
    if (valid_ - next_ >= 4) {
      std::uint32_t v;
      std::memcpy(&v, buffer_.get() + next_, 4);
      next_ += 4;
      return static_cast<std::int32_t>(v);
    }
    return read_long_slow();
  }
  double read_double() {
    if (valid_ - next_ >= 8) {
      double v;
      std::memcpy(&v, buffer_.get() + next_, 8);
      next_ += 8;
      return v;
    }
    return read_double_slow();
  }
  // Reads up to n bytes into dst; bytes for which the file has no data are
  // left as they were. Returns the number of bytes read.
  std::size_t read_bytes(void* dst, std::size_t n) {
    if (valid_ - next_ >= n) {
      if (n > 0) std::memcpy(dst, buffer_.get() + next_, n);
      next_ += n;
      return n;
    }
    return read_bytes_slow(dst, n);
  }
  // Moves on by n bytes without reading them into the caller's memory.
  void skip(std::size_t n) {
    if (valid_ - next_ >= n) {
      next_ += n;
      return;
    }
    seek(position() + static_cast<std::int64_t>(n));
  }

  // The next n bytes where all of them are in the buffer, else nullptr
  // (and the caller reads them one by one). consume(n) then moves past
  // them. Decoders of fixed-size headers take their fields from here
  // without a bounds check per field.
  const std::uint8_t* buffered(std::size_t n) const {
    return valid_ - next_ >= n ? buffer_.get() + next_ : nullptr;
  }
  void consume(std::size_t n) { next_ += n; }
  // All of the buffer from the position on: buffered_size() bytes at
  // buffered_bytes(), for a walk that frames many records in place.
  const std::uint8_t* buffered_bytes() const { return buffer_.get() + next_; }
  std::size_t buffered_size() const { return valid_ - next_; }

  // Absolute and relative seeks. A target before offset 0 fails and leaves
  // the position unchanged; a target past the end is allowed (reads then
  // meet the end of the file).
  bool seek(std::int64_t offset) {
    if (offset >= window_start_ && offset - window_start_ <= static_cast<std::int64_t>(valid_)) {
      next_ = static_cast<std::size_t>(offset - window_start_);
      return true;
    }
    return seek_outside(offset);
  }
  bool seek_relative(std::int64_t delta) { return seek(position() + delta); }
  void rewind() { seek(0); }
  std::int64_t position() const { return window_start_ + static_cast<std::int64_t>(next_); }
  std::int64_t file_size() const { return file_size_; }
  std::size_t buffer_size() const { return capacity_; }

 private:
  int read_byte_slow();
  std::uint16_t read_word_slow();
  std::int32_t read_long_slow();
  double read_double_slow();
  std::size_t read_bytes_slow(void* dst, std::size_t n);
  bool seek_outside(std::int64_t offset);
  bool refill();  // loads the buffer at position(); false at the end
  // Reads the buffer's capacity from `offset`; a failure is kept in
  // read_error_.
  std::int64_t read_source(std::int64_t offset);

  // The buffer's alignment in memory, and the buffer size from which
  // refills read from an aligned file offset (see refill).
  static constexpr std::size_t kBufferAlignment = 64;
  static constexpr std::size_t kAlignedReadMinimum = 1024;
  // The buffer comes from aligned_alloc, not operator new: libstdc++'s
  // operator new, the nothrow one too, fails by throwing, and where memory
  // runs out the exception itself may find none.
  struct AlignedDelete {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };

  std::shared_ptr<const ByteSource> source_;
  int open_error_ = 0;
  int read_error_ = 0;
  std::unique_ptr<std::uint8_t[], AlignedDelete> buffer_;
  std::size_t capacity_ = 0;
  std::int64_t window_start_ = 0;  // file offset of buffer_[0]
  std::size_t next_ = 0;           // index of the next byte to read
  std::size_t valid_ = 0;          // bytes of the buffer that hold file data
  std::int64_t file_size_ = 0;
  std::int64_t size_at_open_ = 0;  // the source's size when the stream was opened
};

}  // namespace karvel::detail
