// The floors under `karvel -e`, for the benchmark to set beside it:
//   walk_floor read FILE    reads FILE in windows of 16384 bytes with pread,
//                           as main_stream does, and does nothing else
//   walk_floor frame FILE   walks the entity section as the entity summary
//                           does (record headers, jumps, extended data) but
//                           passes over each body instead of decoding it
// Both print the number of bytes or records they met.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "access/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"

namespace {

int read_file(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  static unsigned char window[16384];
  long long total = 0;
  for (ssize_t got; (got = ::pread(fd, window, sizeof window, total)) > 0;) total += got;
  ::close(fd);
  std::printf("%lld bytes\n", total);
  return 0;
}

// Types whose records have a body (all below 25 but the one-byte records
// 0, 5, 6, 10 and the jump record 18).
bool has_body(unsigned type) { return type >= 1 && type <= 24 && type != 5 && type != 6 && type != 10 && type != 18; }

int frame_file(const char* path) {
  auto reader = std::make_unique<karvel::Reader>();
  if (!karvel::drawing_open(*reader, path, 16384, 8192, 4096)) return 1;
  if (!karvel::identify_drawing(*reader)) return 1;
  karvel::start_entity_scan(*reader);
  const karvel::EntityRecord& e = reader->entity;
  long records = 0;
  while (karvel::next_entity(*reader)) {
    if (e.has_xdata) {
      karvel::read_xdata_length(*reader);
      while (karvel::read_xdata_item(*reader)) {
      }
    }
    if (has_body(e.type)) reader->stream().skip(e.remaining);
    ++records;
  }
  karvel::drawing_close(*reader);
  std::printf("%ld records\n", records);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return read_file(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "frame") == 0) return frame_file(argv[2]);
  std::fprintf(stderr, "usage: walk_floor read|frame FILE\n");
  return 2;
}
