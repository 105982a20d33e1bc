#include "access/stream.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace karvel::detail {

const char* read_error_text(int read_error) {
  if (read_error == kFileShrank) return "the file shrank while it was read";
  return std::strerror(read_error);
}

bool Stream::open(const char* path, std::size_t buffer_size) {
  close();
  if (buffer_size == 0) {
    open_error_ = EINVAL;
    return false;
  }
  OpenedSource opened = open_file_source(path);
  if (!opened.source) {
    open_error_ = opened.error;
    return false;
  }
  return open(std::move(opened.source), buffer_size);
}

bool Stream::open(std::shared_ptr<const ByteSource> source, std::size_t buffer_size) {
  close();
  if (buffer_size == 0 || source == nullptr) {
    open_error_ = EINVAL;
    return false;
  }
  // aligned_alloc takes a multiple of the alignment.
  if (buffer_size <= SIZE_MAX - kBufferAlignment)
    buffer_.reset(static_cast<std::uint8_t*>(
        std::aligned_alloc(kBufferAlignment, (buffer_size + kBufferAlignment - 1) & ~(kBufferAlignment - 1))));
  if (!buffer_) {
    open_error_ = ENOMEM;
    return false;
  }
  file_size_ = source->size();
  size_at_open_ = file_size_;
  source_ = std::move(source);
  capacity_ = buffer_size;
  return true;
}

void Stream::close() {
  source_.reset();
  buffer_.reset();
  capacity_ = 0;
  window_start_ = 0;
  next_ = valid_ = 0;
  file_size_ = 0;
  size_at_open_ = 0;
  open_error_ = 0;
  read_error_ = 0;
}

bool Stream::refill() {
  if (source_ == nullptr) return false;
  const std::int64_t at = position();
  // The read starts at the multiple of 64 at or before the position, as
  // the buffer does in memory. The kernel's copy from the page cache runs
  // several times slower when the buffer lies a few bytes past the file
  // data's alignment, which a position taken from the drawing could
  // otherwise bring about for a whole walk. A small buffer reads from the
  // position itself, so that a refill always brings new bytes.
  std::int64_t start = capacity_ >= kAlignedReadMinimum ? at & ~std::int64_t{63} : at;
  window_start_ = at;
  next_ = valid_ = 0;
  // After a failed read the stream stays at its end: what a failing
  // source gives later is not to be trusted, and a walk that goes on
  // reading costs no more system calls.
  if (read_error_ != 0) return false;
  std::int64_t got = read_source(start);
  if (got > 0 && got <= at - start && start + got < file_size_) {
    // The read stopped before the position, short of the file's known
    // end: a source may stop short where a later part of it cannot be
    // read (a disk does so before a bad block). Reading from the position
    // itself tells more bytes, the end of the file or the error.
    start = at;
    got = read_source(start);
  }
  if (got < 0) return false;
  if (got <= at - start) {
    // Nothing at the position: the end of the file, unless the file was
    // longer when it was opened.
    if (at < size_at_open_) read_error_ = kFileShrank;
    return false;
  }
  window_start_ = start;
  next_ = static_cast<std::size_t>(at - start);
  valid_ = static_cast<std::size_t>(got);
  if (start + got > file_size_) file_size_ = start + got;
  return true;
}

std::int64_t Stream::read_source(std::int64_t offset) {
  // errno is cleared so that a source that fails without setting it is
  // not blamed for an older failure, and given back after a good read.
  const int earlier = errno;
  errno = 0;
  const std::int64_t got = source_->read_at(buffer_.get(), capacity_, offset);
  if (got < 0)
    read_error_ = errno != 0 ? errno : EIO;
  else
    errno = earlier;
  return got;
}

int Stream::read_byte_slow() {
  if (!refill()) return -1;
  return buffer_[next_++];
}

std::uint16_t Stream::read_word_slow() {
  int lo = read_byte();
  if (lo < 0) return 0xFFFF;
  int hi = read_byte();
  if (hi < 0) return 0xFFFF;
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::int32_t Stream::read_long_slow() {
  std::uint8_t b[4] = {0, 0, 0, 0};
  read_bytes_slow(b, 4);
  std::uint32_t v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                    (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

double Stream::read_double_slow() {
  std::uint8_t b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  read_bytes_slow(b, 8);
  // Drawing files are little-endian, as is every machine this builds for.
  static_assert(sizeof(double) == 8);
  double v;
  std::memcpy(&v, b, 8);
  return v;
}

std::size_t Stream::read_bytes_slow(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  std::size_t done = 0;
  while (done < n) {
    if (next_ == valid_ && !refill()) break;
    std::size_t take = valid_ - next_;
    if (take > n - done) take = n - done;
    std::memcpy(out + done, buffer_.get() + next_, take);
    next_ += take;
    done += take;
  }
  return done;
}

bool Stream::seek_outside(std::int64_t offset) {
  if (offset < 0) return false;
  // Outside the buffered window: the next read loads the buffer there.
  window_start_ = offset;
  next_ = valid_ = 0;
  return true;
}

}  // namespace karvel::detail
