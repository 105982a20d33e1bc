#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>

namespace karvel::exporter {

namespace {

// A stream buffer over a file descriptor that keeps the first write error
// (errno), so that the message can name it: "No space left on device",
// "Broken pipe".
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(new char[kSize]) { setp(buffer_.get(), buffer_.get() + kSize); }
  int error() const { return error_; }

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
    if (size <= epptr() - pptr()) {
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
    while (size > 0) {
      const ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  int error_ = 0;
};

class DescriptorOutput : public Output {
 public:
  DescriptorOutput(int fd, std::string name) : buffer_(fd), stream_(&buffer_), name_(std::move(name)) {}
  std::ostream& stream() override { return stream_; }
  bool failed() const override { return buffer_.error() != 0 || !stream_; }
  bool finish(std::string& error) override {
    stream_.flush();
    if (!failed()) return true;
    error = std::strerror(buffer_.error() ? buffer_.error() : EIO);
    return false;
  }
  const std::string& name() const override { return name_; }

 protected:
  DescriptorBuffer buffer_;
  std::ostream stream_;
  std::string name_;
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

// The mode a newly created file takes: what the umask leaves of 0666.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

class FileOutput : public DescriptorOutput {
 public:
  // `temporary` is the hidden name the file already has, or empty for an
  // unnamed (O_TMPFILE) file.
  FileOutput(int fd, std::string path, std::string temporary)
      : DescriptorOutput(fd, path), fd_(fd), temporary_(std::move(temporary)) {}

  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }

  bool finish(std::string& error) override {
    if (!DescriptorOutput::finish(error)) return false;
    if (temporary_.empty() && !link_name(error)) return false;
    const int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only when the file closes.
    if (::close(fd) != 0) return fail(error);
    if (::rename(temporary_.c_str(), name_.c_str()) != 0) return fail(error);
    temporary_.clear();
    return true;
  }

 private:
  bool fail(std::string& error) {
    error = std::strerror(errno);
    return false;
  }

  // Gives the unnamed file a hidden name beside the target, from which it
  // is renamed; the name exists only for the moment between the two.
  bool link_name(std::string& error) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder_of(name_) + "/." + base_of(name_) + "." + std::to_string(::getpid()) + "." +
                         std::to_string(attempt);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = std::move(name);
        return true;
      }
      if (errno != EEXIST) return fail(error);
    }
    return fail(error);
  }

  int fd_;
  std::string temporary_;
};

}  // namespace

std::unique_ptr<Output> Output::descriptor(int fd, std::string name) {
  return std::make_unique<DescriptorOutput>(fd, std::move(name));
}

std::unique_ptr<Output> Output::file(const std::string& path, std::string& error) {
  const std::string folder = folder_of(path);
  struct stat target;
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      error = std::strerror(EISDIR);
      return nullptr;
    }
    if (!S_ISREG(target.st_mode)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
      }
      return std::make_unique<DeviceOutput>(fd, path);
    }
  }
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return std::make_unique<FileOutput>(fd, path, std::string());
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = std::strerror(errno);
    return nullptr;
  }
  // A file system without unnamed files: a hidden name from the start.
  std::string temporary = folder + "/." + base_of(path) + ".XXXXXX";
  fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (::fchmod(fd, new_file_mode()) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return nullptr;
  }
  return std::make_unique<FileOutput>(fd, path, std::move(temporary));
}

}  // namespace karvel::exporter
