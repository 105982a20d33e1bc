/*
 * Copies the input into a memory file, looping over short writes and aborting on failure; the path
 * names those bytes only until the destructor closes the descriptor.
 */
#include "fuzz/fuzz_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace karvel::fuzzing {

InputFile::InputFile(const std::uint8_t* data, std::size_t size) {
  fd_ = memfd_create("karvel-fuzz", 0);
  if (fd_ < 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd_, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() { close(fd_); }

}  // namespace karvel::fuzzing
