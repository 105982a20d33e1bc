#include "batch/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace karvel::batch {

bool FileBytes::open(const std::string& path) {
  close();
  // As the library opens a drawing: O_NONBLOCK, so that a FIFO put in a
  // file's place since the walk cannot hold the open up.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  struct stat info;
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > kMostBytes) {
    close();
    return false;
  }
  device_ = info.st_dev;
  inode_ = info.st_ino;
  size_ = static_cast<std::int64_t>(info.st_size);
  modified_ = static_cast<std::int64_t>(info.st_mtime);
  return true;
}

bool FileBytes::read() {
  if (fd_ < 0) return false;
  // The size known at the open, as the library reads a file: a read that
  // ends before it (the file shrank) is left to the library to tell.
  const std::size_t want = static_cast<std::size_t>(size_);
  if (bytes_.size() < want) bytes_.resize(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(fd_, bytes_.data() + got, want - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close();
  return got == want;
}

void FileBytes::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace karvel::batch
