#pragma once
// A drawing of a run read whole into memory that is used again from
// drawing to drawing: for the common file of an archive, a regular file
// of a few kilobytes, one open, one fstat, one pread and one close, where
// opening it by its path in the library costs a stat, two reads and a
// reader's buffers for its streams. Anything out of the common (a file
// that cannot be opened, is not a regular file or is large, or reads
// other than its size) is left to the library's open of the path, which
// tells why in its own words: what a run reports is the same either way.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace karvel::batch {

class FileBytes {
 public:
  // Files up to this size are read here (a worker keeps room for one);
  // larger ones by the library, which reads them a window at a time.
  static constexpr std::int64_t kMostBytes = 256 << 10;

  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { close(); }

  // Opens `path` (known to be a regular file when the walk gave it) and
  // tells what it is: false when it is not to be read here.
  bool open(const std::string& path);
  // Reads the file opened whole, then closes it: false when it did not
  // read as its size (it shrank, or a read failed).
  bool read();
  void close();

  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }
  std::int64_t size() const { return size_; }
  std::int64_t modified() const { return modified_; }
  // What read() read; valid until the next open().
  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), static_cast<std::size_t>(size_)}; }

 private:
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::int64_t size_ = 0, modified_ = 0;
  std::vector<std::uint8_t> bytes_;  // its room kept
};

}  // namespace karvel::batch
