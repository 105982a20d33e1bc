#include "access/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace karvel {
namespace {

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    for (;;) {
      const ssize_t got = ::pread(fd_, dst, n, offset);
      if (got < 0 && errno == EINTR) continue;
      return got;
    }
  }
  std::int64_t size() const override { return size_; }

 private:
  int fd_;
  std::int64_t size_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)) {}

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (offset < 0) {
      errno = EINVAL;
      return -1;
    }
    if (offset >= size) return 0;
    const std::size_t left = static_cast<std::size_t>(size - offset);
    const std::size_t take = n < left ? n : left;
    if (take > 0) std::memcpy(dst, bytes_.data() + offset, take);
    return static_cast<std::int64_t>(take);
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Offsets in a drawing are signed 32-bit values: nothing past 2 GiB can be
// reached, so a pipe is read no further than that.
constexpr std::size_t kMaxPipedBytes = std::size_t{1} << 31;

// Reads a pipe to its end (or to kMaxPipedBytes). Returns 0 or an errno.
int read_whole(int fd, std::vector<std::uint8_t>& bytes) {
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used >= kMaxPipedBytes) break;
      bytes.resize(used == 0 ? 65536 : used * 2);  // may throw bad_alloc
    }
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used < kMaxPipedBytes ? used : kMaxPipedBytes);
  return 0;
}

}  // namespace

OpenedSource open_file_source(const char* path) {
  int fd;
  // O_NONBLOCK: a FIFO without a writer would otherwise hold open() for ever.
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, errno};
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return {nullptr, error};
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return {nullptr, EISDIR};
  }
  try {
    if (S_ISREG(st.st_mode)) return {std::make_shared<FileSource>(fd, static_cast<std::int64_t>(st.st_size)), 0};
    if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
      ::close(fd);
      return {nullptr, ENODEV};
    }
    // A pipe is read in order, blocking while its writer is still at work;
    // with no writer at all it reads as empty at once.
    const int flags = ::fcntl(fd, F_GETFL);
    int error = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? errno : 0;
    std::vector<std::uint8_t> bytes;
    if (error == 0) error = read_whole(fd, bytes);
    ::close(fd);
    fd = -1;
    if (error != 0) return {nullptr, error};
    return {std::make_shared<MemorySource>(std::move(bytes)), 0};
  } catch (const std::bad_alloc&) {
    if (fd >= 0) ::close(fd);
    return {nullptr, ENOMEM};
  }
}

std::shared_ptr<const ByteSource> memory_source(std::span<const std::uint8_t> bytes) {
  return std::make_shared<MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<const ByteSource> memory_source(std::vector<std::uint8_t>&& bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

}  // namespace karvel
