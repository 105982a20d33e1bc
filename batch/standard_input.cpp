/*
 * Drains a descriptor to its end, into memory or into a temporary file. Both ways retry a read
 * that a signal interrupted, and neither closes `fd`.
 */
#include "batch/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "batch/output_file.h"
#include "batch/gathered_record.h"

namespace karvel::batch {

int read_whole(int fd, std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  try {
    for (;;) {
      const std::size_t used = bytes.size();
      // Reads append to what `bytes` already holds: with 100 bytes used, a read of 4096 trims the
      // buffer back to 4196.
      bytes.resize(used + kChunk);
      const ssize_t got = ::read(fd, bytes.data() + used, kChunk);
      if (got < 0) {
        bytes.resize(used);
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.resize(used + static_cast<std::size_t>(got));
      if (got == 0) return 0;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return ENOMEM;
  }
}

int spool_whole(int fd, int& copy) {
  copy = unnamed_temporary();
  if (copy < 0) return errno;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    int cause = got < 0 ? errno : 0;
    if (got > 0) cause = write_whole(copy, block, static_cast<std::size_t>(got));
    // The end of input is a success only once the copy is rewound; otherwise the copy is closed
    // and `copy` set to -1.
    if (got == 0 && ::lseek(copy, 0, SEEK_SET) == 0) return 0;
    if (got == 0) cause = errno;
    if (cause != 0) {
      ::close(copy);
      copy = -1;
      return cause;
    }
  }
}

}  // namespace karvel::batch
