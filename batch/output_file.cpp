#include "batch/output_file.h"

#include "batch/gathered_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <string_view>

namespace karvel::batch {

int write_whole(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

namespace {

// A stream buffer over a file descriptor that keeps the first write error
// (errno), so that the message can name it: "No space left on device",
// "Broken pipe".
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(new char[kSize]) { setp(buffer_.get(), buffer_.get() + kSize); }
  int error() const { return error_; }
  std::uint64_t written() const { return written_; }
  int fd() const { return fd_; }
  // Puts a whole record in the buffer when it fits what is left, else
  // hands the buffer on first; false when the record must leave alone.
  bool gather(std::string_view record) {
    if (record.size() > static_cast<std::size_t>(epptr() - pptr())) {
      if (!drain()) return true;  // failed: nothing more is taken
      if (record.size() > kSize) return false;
    }
    std::memcpy(pptr(), record.data(), record.size());
    pbump(static_cast<int>(record.size()));
    return true;
  }
  bool flush() { return drain(); }
  // A write made past the buffer, straight to the descriptor.
  void wrote(std::uint64_t size, int error) {
    if (error && !error_) error_ = error;
    if (!error) written_ += size;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    // A block of half the buffer or more (the exporters hand theirs on
    // in blocks of nearly its size) goes straight to the descriptor:
    // copied in, it would cost a pass over every byte for nothing.
    const bool whole_block = size >= static_cast<std::streamsize>(kSize / 2);
    if (!whole_block && size <= epptr() - pptr()) {
      std::memcpy(pptr(), data, static_cast<std::size_t>(size));
      pbump(static_cast<int>(size));
      return size;
    }
    if (!drain() || !write_all(data, static_cast<std::size_t>(size))) return 0;
    return size;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  static constexpr std::size_t kSize = 64 * 1024;

  bool drain() {
    const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.get(), buffer_.get() + kSize);
    return write_all(buffer_.get(), used);
  }
  bool write_all(const char* data, std::size_t size) {
    if (error_) return false;
    error_ = write_whole(fd_, data, size);
    if (error_) return false;
    written_ += size;
    return true;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  int error_ = 0;
  std::uint64_t written_ = 0;
};

FileId identity_of(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {info.st_dev, info.st_ino};
}

class DescriptorOutput : public Output {
 public:
  DescriptorOutput(int fd, std::string name)
      : buffer_(fd), stream_(&buffer_), name_(std::move(name)), written_file_(identity_of(fd)) {}
  std::ostream& stream() override { return stream_; }
  bool failed() const override { return buffer_.error() != 0 || !stream_; }
  int error_number() const override { return buffer_.error() ? buffer_.error() : (stream_ ? 0 : EIO); }
  bool finish(std::string& error) override {
    stream_.flush();
    if (!failed()) return true;
    error = std::strerror(error_number());
    return false;
  }
  bool write_record(std::string_view record) override {
    if (failed()) return false;
    if (!buffer_.gather(record)) buffer_.wrote(record.size(), write_whole(buffer_.fd(), record.data(), record.size()));
    return !failed();
  }
  bool write_record(GatheredRecord& record) override {
    if (record.in_memory()) return write_record(record.text());
    if (failed() || !buffer_.flush()) return false;
    buffer_.wrote(record.size(), record.write_to(buffer_.fd()));
    return !failed();
  }
  bool flush_records() override { return buffer_.flush() && !failed(); }
  const std::string& name() const override { return name_; }
  std::uint64_t bytes_written() const override { return buffer_.written(); }
  FileId written_file() const override { return written_file_; }

 protected:
  DescriptorBuffer buffer_;
  std::ostream stream_;
  std::string name_;
  FileId written_file_;
};

// A device or a pipe named as the target: written straight, as there is
// no file to replace.
class DeviceOutput : public DescriptorOutput {
 public:
  DeviceOutput(int fd, std::string path) : DescriptorOutput(fd, std::move(path)), fd_(fd) {}
  ~DeviceOutput() override { ::close(fd_); }

 private:
  int fd_;
};

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FileOutput : public DescriptorOutput {
 public:
  // `temporary` is the hidden name the file already has, or empty for an
  // unnamed (O_TMPFILE) file.
  FileOutput(int fd, std::string path, std::string temporary, const OutputOptions& options)
      : DescriptorOutput(fd, path), fd_(fd), temporary_(std::move(temporary)), options_(options) {
    written_file_ = {};
  }

  bool replaces_file() const override { return true; }

  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
    drop_name();
  }

  bool finish(std::string& error) override {
    if (!DescriptorOutput::finish(error)) return false;
    // The run may have read the target since the output was opened.
    struct stat target;
    if (options_.inputs && ::stat(name_.c_str(), &target) == 0 &&
        options_.inputs->contains({target.st_dev, target.st_ino})) {
      error = kReadByTheRun;
      return false;
    }
    if (temporary_.empty() && !link_name(error)) return false;
    const int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only when the file closes.
    if (::close(fd) != 0) return fail(error);
    if (::rename(temporary_.c_str(), name_.c_str()) != 0) return fail(error);
    if (options_.temporaries) options_.temporaries->remove(temporary_);
    temporary_.clear();
    return true;
  }

 private:
  bool fail(std::string& error) {
    error = std::strerror(errno);
    return false;
  }

  void drop_name() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    if (options_.temporaries) options_.temporaries->remove(temporary_);
    temporary_.clear();
  }

  // Gives the unnamed file a hidden name beside the target, from which it
  // is renamed; the name exists only for the moment between the two.
  bool link_name(std::string& error) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder_of(name_) + "/." + base_of(name_) + "." + std::to_string(::getpid()) + "." +
                         std::to_string(attempt);
      if (options_.temporaries) options_.temporaries->add(name);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = std::move(name);
        return true;
      }
      const int cause = errno;
      if (options_.temporaries) options_.temporaries->remove(name);
      if (cause != EEXIST) {
        errno = cause;
        return fail(error);
      }
    }
    return fail(error);
  }

  int fd_;
  std::string temporary_;
  OutputOptions options_;
};

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N names, or -1. Opening such a name opens what the
// descriptor leads to afresh (at its start, for a file), and replacing it
// would replace the link; the descriptor itself is what is meant.
int named_descriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t length = std::strlen(prefix);
    if (path.compare(0, length, prefix) != 0 || path.size() == length) continue;
    int fd = -1;
    const char* end = path.data() + path.size();
    const auto [at, problem] = std::from_chars(path.data() + length, end, fd);
    if (problem == std::errc() && at == end) return fd;
  }
  return -1;
}

// Opens a device, a FIFO or a socket for writing. A FIFO is opened without
// waiting, so that one with no reader fails at once instead of blocking
// for ever, and then made blocking for the writes.
int open_straight(const std::string& path, bool fifo, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    error = fifo && errno == ENXIO ? "no process reads the FIFO" : std::strerror(errno);
    return -1;
  }
  if (fifo) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

}  // namespace

std::unique_ptr<Output> Output::descriptor(int fd, std::string name) {
  return std::make_unique<DescriptorOutput>(fd, std::move(name));
}

std::unique_ptr<Output> Output::open(const std::string& given, const OutputOptions& options, std::string& error) {
  if (given == "-") return descriptor(options.standard_output, "standard output");
  if (const int fd = named_descriptor(given); fd >= 0) {
    if (::fcntl(fd, F_GETFD) < 0) {
      error = std::strerror(EBADF);
      return nullptr;
    }
    return descriptor(fd == 1 ? options.standard_output : fd, given);
  }
  std::string path = given;
  struct stat target;
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      error = std::strerror(EISDIR);
      return nullptr;
    }
    if (!S_ISREG(target.st_mode)) {
      const int fd = open_straight(path, S_ISFIFO(target.st_mode), error);
      if (fd < 0) return nullptr;
      return std::make_unique<DeviceOutput>(fd, given);
    }
    if (options.inputs && options.inputs->contains({target.st_dev, target.st_ino})) {
      error = kReadByTheRun;
      return nullptr;
    }
    // Through a link, the file it leads to is replaced, not the link.
    struct stat own;
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
      }
    }
  }
  const std::string folder = folder_of(path);
  int fd = options.unnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  if (fd >= 0) {
    std::unique_ptr<Output> output = std::make_unique<FileOutput>(fd, path, std::string(), options);
    return output;
  }
  if (options.unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = std::strerror(errno);
    return nullptr;
  }
  // A file system without unnamed files: a hidden name from the start,
  // held for the signal guard before the file exists, so that no moment
  // leaves it behind. O_EXCL makes it ours; the mode is what the umask
  // leaves of 0666, as for any new file.
  std::string temporary;
  for (unsigned attempt = 0;; ++attempt) {
    temporary = folder + "/." + base_of(path) + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
    if (options.temporaries) options.temporaries->add(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    const int cause = errno;
    if (options.temporaries) options.temporaries->remove(temporary);
    if (cause != EEXIST || attempt == 1000) {
      error = std::strerror(cause);
      return nullptr;
    }
  }
  return std::make_unique<FileOutput>(fd, path, std::move(temporary), options);
}

}  // namespace karvel::batch
