#include "batch/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <new>

namespace karvel::batch {

int read_whole(int fd, std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kChunk = 1 << 20;
  try {
    for (;;) {
      const std::size_t used = bytes.size();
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

}  // namespace karvel::batch
