/*
 * Gathers what a stream writes in a string and, once that passes kMemoryLimit, moves it to a
 * temporary file and starts the string afresh. The record is then the file's bytes followed by the
 * string's, an order write_to() keeps. The first failure stays in error_ and refuses further text
 * until clear().
 */
#include "batch/gathered_record.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "batch/output_file.h"

namespace karvel::batch {

int unnamed_temporary() {
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = std::string(folder) + "/karvel-record.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  // With the name gone at once, the file lasts only as long as its descriptor, even if the program
  // dies.
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

GatheredRecord::~GatheredRecord() {
  if (spill_fd_ >= 0) ::close(spill_fd_);
}

void GatheredRecord::clear() {
  // The string's own clear() would keep the room of one large record for the rest of the run.
  if (text_.capacity() > kRoomKept)
    std::string().swap(text_);
  else
    text_.clear();
  if (spill_fd_ >= 0) ::close(spill_fd_);
  spill_fd_ = -1;
  spilled_ = 0;
  error_ = 0;
}

GatheredRecord::int_type GatheredRecord::overflow(int_type c) {
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
  }
  return error_ ? traits_type::eof() : traits_type::not_eof(c);
}

std::streamsize GatheredRecord::xsputn(const char* data, std::streamsize size) {
  if (error_) return 0;
  text_.append(data, static_cast<std::size_t>(size));
  if (text_.size() > kMemoryLimit && !spill()) return 0;
  return size;
}

bool GatheredRecord::spill() {
  if (spill_fd_ < 0) {
    spill_fd_ = unnamed_temporary();
    if (spill_fd_ < 0) {
      error_ = errno;
      return false;
    }
  }
  error_ = write_whole(spill_fd_, text_.data(), text_.size());
  if (error_) return false;
  spilled_ += text_.size();
  text_.clear();
  return true;
}

int GatheredRecord::write_to(int fd) {
  if (error_) return error_;
  if (spill_fd_ < 0) return write_whole(fd, text_.data(), text_.size());
  // The tail still in memory joins the file first, so that the one mapping covers the whole
  // record.
  if (!text_.empty() && !spill()) return error_;
  void* mapped = ::mmap(nullptr, spilled_, PROT_READ, MAP_SHARED, spill_fd_, 0);
  if (mapped == MAP_FAILED) return errno;
  ::madvise(mapped, spilled_, MADV_SEQUENTIAL);
  const int result = write_whole(fd, static_cast<const char*>(mapped), spilled_);
  ::munmap(mapped, spilled_);
  return result;
}

}  // namespace karvel::batch
