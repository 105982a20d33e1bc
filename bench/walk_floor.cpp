// The floors under `karvel -e`, for the benchmark to set beside it:
//   walk_floor read FILE    reads FILE in windows of 16384 bytes with pread,
//                           as main_stream does, and does nothing else
//   walk_floor chain FILE   hops through the main entity section from
//                           record to record by their stored lengths alone
// Both print the number of bytes or records they met.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "access/reader.h"

namespace {

int read_file(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  alignas(64) static unsigned char window[16384];
  long long total = 0;
  for (ssize_t got; (got = ::pread(fd, window, sizeof window, total)) > 0;) total += got;
  ::close(fd);
  std::printf("%lld bytes\n", total);
  return 0;
}

// Hops from record to record through the main entity section, taking
// nothing but each record's length: the chain that any walk must follow,
// since where a record starts is known only from the one before it. Read
// in windows of 16384 bytes with pread, as main_stream reads it; jump
// records are hopped over like any other.
int chain_file(const char* path) {
  auto reader = std::make_unique<karvel::Reader>();
  if (!karvel::drawing_open(*reader, path, 16384, 8192, 4096)) return 1;
  if (!karvel::identify_drawing(*reader)) return 1;
  const std::int64_t start = reader->slot().directory.entity_start;
  const std::int64_t end = reader->slot().directory.entity_end;
  karvel::drawing_close(*reader);

  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  alignas(64) static unsigned char window[16384];
  std::int64_t window_at = start;
  std::size_t valid = 0;
  long records = 0;
  for (std::int64_t pos = start; pos < end; ++records) {
    if (pos + 4 > window_at + static_cast<std::int64_t>(valid)) {
      const ssize_t got = ::pread(fd, window, sizeof window, pos);
      if (got < 4) break;
      window_at = pos;
      valid = static_cast<std::size_t>(got);
    }
    const unsigned char* record = window + (pos - window_at);
    const unsigned type = record[0] & 0x7Fu;
    if (record[0] == 0xFF) break;
    const bool one_byte = type == 0 || type == 5 || type == 6 || type == 10 || type >= 25;
    pos += one_byte ? 1 : std::max(record[2] | (record[3] << 8), 8);
  }
  ::close(fd);
  std::printf("%ld records\n", records);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return read_file(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "chain") == 0) return chain_file(argv[2]);
  std::fprintf(stderr, "usage: walk_floor read|chain FILE\n");
  return 2;
}
