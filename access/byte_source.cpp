#include "access/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace karvel::detail {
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

// A read from bytes in memory.
std::int64_t copy_at(const std::uint8_t* bytes, std::int64_t size, void* dst, std::size_t n, std::int64_t offset) {
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (offset >= size) return 0;
  const std::size_t left = static_cast<std::size_t>(size - offset);
  const std::size_t take = n < left ? n : left;
  if (take > 0) std::memcpy(dst, bytes + offset, take);
  return static_cast<std::int64_t>(take);
}

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)) {}

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    return copy_at(bytes_.data(), size(), dst, n, offset);
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Bytes the caller keeps, read where they lie.
class BorrowedSource final : public ByteSource {
 public:
  explicit BorrowedSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    return copy_at(bytes_.data(), size(), dst, n, offset);
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// What a pipe gave, in a buffer from malloc and realloc: libstdc++'s
// operator new, the nothrow one too, fails by throwing, and where memory
// runs out the exception itself may find none.
struct FreeBytes {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
struct PipedBytes {
  std::unique_ptr<std::uint8_t, FreeBytes> bytes;
  std::size_t size = 0;
};

class PipedSource final : public ByteSource {
 public:
  explicit PipedSource(PipedBytes&& piped) : piped_(std::move(piped)) {}

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override {
    return copy_at(piped_.bytes.get(), size(), dst, n, offset);
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(piped_.size); }

 private:
  PipedBytes piped_;
};

// Offsets in a drawing are signed 32-bit values: nothing past 2 GiB can be
// reached, so a pipe is read no further than that.
constexpr std::size_t kMaxPipedBytes = std::size_t{1} << 31;

// Reads a pipe to its end (or to kMaxPipedBytes). Returns 0 or an errno,
// ENOMEM when the buffer cannot grow.
int read_whole(int fd, PipedBytes& piped) {
  std::size_t capacity = 0;
  for (;;) {
    if (piped.size == capacity) {
      if (capacity >= kMaxPipedBytes) break;
      const std::size_t grown = capacity == 0 ? 65536 : capacity * 2;
      auto* bigger = static_cast<std::uint8_t*>(std::realloc(piped.bytes.get(), grown));
      if (bigger == nullptr) return ENOMEM;  // the bytes so far are still owned by piped
      (void)piped.bytes.release();
      piped.bytes.reset(bigger);
      capacity = grown;
    }
    const ssize_t got = ::read(fd, piped.bytes.get() + piped.size, capacity - piped.size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    piped.size += static_cast<std::size_t>(got);
  }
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
    PipedBytes piped;
    if (error == 0) error = read_whole(fd, piped);
    ::close(fd);
    fd = -1;
    if (error != 0) return {nullptr, error};
    return {std::make_shared<PipedSource>(std::move(piped)), 0};
  } catch (const std::bad_alloc&) {
    if (fd >= 0) ::close(fd);
    return {nullptr, ENOMEM};
  }
}

std::shared_ptr<const ByteSource> memory_source(std::span<const std::uint8_t> bytes) {
  return std::make_shared<MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::shared_ptr<const ByteSource> borrowed_source(std::span<const std::uint8_t> bytes) {
  return std::make_shared<BorrowedSource>(bytes);
}

std::shared_ptr<const ByteSource> memory_source(std::vector<std::uint8_t>&& bytes) {
  return std::make_shared<MemorySource>(std::move(bytes));
}

}  // namespace karvel::detail
