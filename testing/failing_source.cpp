/*
 * Serves reads from memory and cuts them off or fails them from a chosen offset on.
 */
#include "testing/failing_source.h"

#include <algorithm>
#include <cstring>

namespace karvel::testing {

std::int64_t FailingSource::read_at(void* dst, std::size_t n, std::int64_t offset) const {
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (offset >= size()) return 0;  // the end of the file comes first
  if (offset >= fail_from_) {
    if (error_ == 0) return 0;
    errno = error_;
    return -1;
  }
  // With 100 bytes failing from 60, a read of 20 at 50 returns 10; the next one, at 60, fails.
  const std::int64_t end = std::min(size(), fail_from_);
  const std::size_t take = std::min(n, static_cast<std::size_t>(end - offset));
  std::memcpy(dst, bytes_.data() + offset, take);
  return static_cast<std::int64_t>(take);
}

}  // namespace karvel::testing
