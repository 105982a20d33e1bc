// The floors under `karvel -e`, for the benchmark to set beside it, and
// the check that a drawing's walk meets every record written:
//   walk_floor reads FILE   reads the entity section in windows of 16384
//                           bytes and the extra entity section in windows
//                           of 4096 with pread, as main_stream and
//                           extra_stream read them, and does nothing else
//   walk_floor chain FILE   walks the entity section as karvel does, by
//                           each record's stored length alone, following
//                           jumps into the extra section and back, through
//                           windows of the same sizes
//   walk_floor walk FILE    walks as the decoding reports do (next_entity,
//                           the extended data, decode_entity) and prints
//                           the records met by type byte, as the drawing
//                           builder's FILE.counts lists them
// reads prints the bytes read, chain the records and jumps met.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <cstdint>
#include <memory>

#include "reader/reader.h"
#include "entities/entity_scan.h"
#include "entities/extended_data.h"

namespace {

// The section offsets of a drawing, as the reader finds them.
struct Sections {
  std::int64_t entity_start = 0, entity_end = 0, extra_start = 0, extra_end = 0;
};

bool read_sections(const char* path, Sections& s) {
  auto reader = std::make_unique<karvel::detail::Reader>();
  if (!karvel::detail::drawing_open(*reader, path, 16384, 8192, 4096)) return false;
  const bool identified = karvel::detail::identify_drawing(*reader) != 0;
  const karvel::detail::SectionDirectory& dir = reader->slot().directory;
  s = {dir.entity_start, dir.entity_end, dir.extra_start, dir.extra_start + static_cast<std::int64_t>(dir.extra_size)};
  karvel::detail::drawing_close(*reader);
  return identified;
}

// A window of a file read with pread from the multiple of 64 at or
// before the position, as the reader's streams read.
template <std::size_t Size>
class Window {
 public:
  explicit Window(int fd) : fd_(fd) {}
  // Loads the window at `pos`; false when the file holds no byte there.
  bool load(std::int64_t pos) {
    start_ = pos & ~std::int64_t{63};
    const ssize_t got = ::pread(fd_, bytes_, Size, start_);
    end_ = start_ + (got > 0 ? got : 0);
    return pos < end_;
  }
  bool holds(std::int64_t pos, std::size_t n) const { return pos >= start_ && pos + static_cast<std::int64_t>(n) <= end_; }
  const unsigned char* at(std::int64_t pos) const { return bytes_ + (pos - start_); }
  std::int64_t end() const { return end_; }

 private:
  int fd_;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
  alignas(64) unsigned char bytes_[Size];
};

template <std::size_t Size>
long long read_range(int fd, std::int64_t from, std::int64_t to) {
  alignas(64) static unsigned char window[Size];
  long long total = 0;
  for (std::int64_t at = from & ~std::int64_t{63}; at < to;) {
    const ssize_t got = ::pread(fd, window, Size, at);
    if (got <= 0) break;
    total += got;
    at += got;
  }
  return total;
}

int reads(const char* path) {
  Sections s;
  if (!read_sections(path, s)) return 1;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  const long long total = read_range<16384>(fd, s.entity_start, s.entity_end) +
                          read_range<4096>(fd, s.extra_start, s.extra_end);
  ::close(fd);
  std::printf("%lld bytes\n", total);
  return 0;
}

// The type bytes of records with a body: any but jumps (18), the end
// marker and the one-byte types (0, 5, 6, 10, 25 and up).
struct StraightTypes {
  bool of[256] = {};
  constexpr StraightTypes() {
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned type = b & 0x7Fu;
      of[b] = b != 0xFF && type != 18 && type != 0 && type != 5 && type != 6 && type != 10 && type < 25;
    }
  }
};
constexpr StraightTypes kStraight;

// Hops from record to record by their stored lengths and follows jumps,
// taking nothing else from a record: the chain that any walk must follow,
// since where a record starts is known only from the one before it.
// Within a window the hops are a load and an addition each.
template <std::size_t Size>
bool hop(Window<Size>& w, std::int64_t& pos, std::int64_t stop, long& records, long& jumps, bool& in_extra,
         const Sections& s) {
  if (!w.holds(pos, 8) && (!w.load(pos) || !w.holds(pos, 8))) return false;
  const unsigned char* p = w.at(pos);
  const unsigned char* const base = p;
  // Records starting before `last` have their first eight bytes in the
  // window (and, in the main section, start before its end).
  const unsigned char* const last = w.at(std::min(w.end() - 7, stop));
  long n = 0;
  for (;;) {
    // The straight path: records with a body and a stored length of 8 or
    // more, a load and an addition each.
    std::uint16_t length;
    while (p < last && kStraight.of[p[0]] && (std::memcpy(&length, p + 2, 2), length >= 8)) {
      p += length;
      ++n;
    }
    if (p >= last) break;
    const unsigned type = p[0] & 0x7Fu;
    if (type == 18 || p[0] == 0xFF) break;
    const bool one_byte = type == 0 || type == 5 || type == 6 || type == 10 || type >= 25;
    p += one_byte ? 1 : 8;  // a stored length short of 8 counts as 8
    ++n;
  }
  records += n;
  pos += p - base;
  if (p >= last) return pos < stop || in_extra;
  if (p[0] == 0xFF) return false;
  std::uint32_t target;
  std::memcpy(&target, p + 4, 4);
  in_extra = (target & 0x80000000u) != 0;
  pos = (target & 0x03FFFFFFu) + (in_extra ? s.extra_start : 0);
  ++jumps;
  return true;
}

int chain(const char* path) {
  Sections s;
  if (!read_sections(path, s)) return 1;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  auto main_window = std::make_unique<Window<16384>>(fd);
  auto extra_window = std::make_unique<Window<4096>>(fd);
  bool in_extra = false;
  long records = 0, jumps = 0;
  std::int64_t pos = s.entity_start;
  while (in_extra ? hop(*extra_window, pos, std::numeric_limits<std::int64_t>::max(), records, jumps, in_extra, s)
                  : pos < s.entity_end && hop(*main_window, pos, s.entity_end, records, jumps, in_extra, s)) {
  }
  ::close(fd);
  std::printf("%ld records, %ld jumps\n", records, jumps);
  return 0;
}

int walk(const char* path) {
  auto reader = std::make_unique<karvel::detail::Reader>();
  if (!karvel::detail::drawing_open(*reader, path, 16384, 8192, 4096) || !karvel::detail::identify_drawing(*reader)) return 1;
  std::array<long, 256> by_type_byte{};
  long records = 0;
  karvel::detail::start_entity_scan(*reader);
  const karvel::detail::EntityRecord& e = reader->entity;
  while (karvel::detail::next_entity(*reader)) {
    if (e.has_xdata) {
      karvel::detail::read_xdata_length(*reader);
      while (karvel::detail::read_xdata_item(*reader)) {
      }
    }
    karvel::detail::decode_entity(*reader);
    ++by_type_byte[e.type | (e.deleted ? 0x80 : 0)];
    ++records;
  }
  karvel::detail::drawing_close(*reader);
  std::printf("records %ld\n", records);
  for (int b = 0; b < 256; ++b)
    if (by_type_byte[b] != 0) std::printf("type %d %ld\n", b, by_type_byte[b]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "reads") == 0) return reads(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "chain") == 0) return chain(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "walk") == 0) return walk(argv[2]);
  std::fprintf(stderr, "usage: walk_floor reads|chain|walk FILE\n");
  return 2;
}
