#pragma once
// Where a drawing's bytes come from: a file read by position, or bytes in
// memory. The three streams of a drawing share one source, so a drawing
// costs one open of its file however many streams read it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace karvel::detail {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to n bytes from `offset` into dst. Returns the bytes copied
  // (0 at or past the end), or -1 with errno set when the read failed. A
  // read may copy fewer than n bytes before the end, as a disk does before
  // a part that cannot be read; the next read from where it stopped tells
  // the rest.
  virtual std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const = 0;
  virtual std::int64_t size() const = 0;
};

// What opening a path gave: a source, or the errno of the failure
// (ENOENT, EACCES, EISDIR, ENOMEM, ENODEV for a device...).
struct OpenedSource {
  std::shared_ptr<const ByteSource> source;
  int error = 0;
};

// Opens `path` without blocking. A regular file is read by position; a
// pipe, FIFO or socket is read whole into memory first (a FIFO without a
// writer reads as empty), since its bytes can be read only once and in
// order. Folders and devices are refused.
OpenedSource open_file_source(const char* path);

// The bytes themselves, copied (the copy is owned by the source).
std::shared_ptr<const ByteSource> memory_source(std::span<const std::uint8_t> bytes);
// Bytes read where they lie, without a copy: the caller keeps them alive
// and unchanged as long as the source.
std::shared_ptr<const ByteSource> borrowed_source(std::span<const std::uint8_t> bytes);
// Bytes taken over without a copy.
std::shared_ptr<const ByteSource> memory_source(std::vector<std::uint8_t>&& bytes);

}  // namespace karvel::detail
