// Opening a drawing when memory runs out: this test program replaces
// operator new, and wraps malloc, realloc and aligned_alloc at link time
// (for the code linked into it, karvel's own), with allocations that fail
// from the Nth on, and opens a drawing with N = 1, 2, ... until the open
// no longer meets a failure. Each failure must be the failed open it is,
// never an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "reader/reader.h"
#include "driver/command_line.h"
#include "testing/test_support.h"

namespace {

// The allocations counted down to the failing one. Replaced allocation
// functions have nowhere else to keep their count: this is the one
// mutable global, and only in this test program.
struct Countdown {
  long left = 0;      // allocations still to succeed; counting while > 0
  bool armed = false;
  bool failed = false;  // an allocation has failed since arm()
};
Countdown countdown;

bool allocation_fails() {
  if (!countdown.armed) return false;
  if (countdown.left > 0) --countdown.left;
  if (countdown.left > 0) return false;
  countdown.failed = true;  // memory is out from here on
  return true;
}

}  // namespace

extern "C" {
void* __real_malloc(std::size_t n);
void* __real_realloc(void* p, std::size_t n);
void* __real_aligned_alloc(std::size_t alignment, std::size_t n);

void* __wrap_malloc(std::size_t n) {
  if (!allocation_fails()) return __real_malloc(n);
  errno = ENOMEM;
  return nullptr;
}
void* __wrap_realloc(void* p, std::size_t n) {
  if (!allocation_fails()) return __real_realloc(p, n);
  errno = ENOMEM;
  return nullptr;
}
void* __wrap_aligned_alloc(std::size_t alignment, std::size_t n) {
  if (!allocation_fails()) return __real_aligned_alloc(alignment, n);
  errno = ENOMEM;
  return nullptr;
}
}

namespace {

void* allocate(std::size_t n, std::size_t alignment) {
  if (allocation_fails()) return nullptr;
  if (n == 0) n = 1;
  if (alignment <= alignof(std::max_align_t)) return __real_malloc(n);
  void* p = nullptr;
  return ::posix_memalign(&p, alignment, n) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t n, std::size_t alignment) {
  void* p = allocate(n, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace karvel::testing {
namespace {

// From the nth allocation on, every one fails until disarm().
void arm(long n) { countdown = {n, true, false}; }
// Whether an allocation failed since arm().
bool disarm() {
  countdown.armed = false;
  return countdown.failed;
}

constexpr long kMaxAllocations = 1000;  // far more than an open makes

// A drawing read through a pipe, as /dev/fd/N: bytes behind the drawing
// make the pipe's reading grow its buffer more than once. The pipe is
// made larger than them, so that they are written before the open.
class PipedDrawing {
 public:
  explicit PipedDrawing(const Bytes& drawing) {
    if (::pipe2(fds_, O_CLOEXEC) != 0) return;
    Bytes bytes = drawing;
    const int capacity = ::fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
    bytes.resize(capacity >= (1 << 20) ? 300000 : 60000);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fds_[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds_[1]);
    path_ = "/dev/fd/" + std::to_string(fds_[0]);
  }
  ~PipedDrawing() { ::close(fds_[0]); }
  PipedDrawing(const PipedDrawing&) = delete;
  PipedDrawing& operator=(const PipedDrawing&) = delete;
  const std::string& path() const { return path_; }

 private:
  int fds_[2] = {-1, -1};
  std::string path_;
};

TEST(AllocationFaults, EveryAllocationOfOpeningADrawingFailsAsAnOpen) {
  TempDir dir;
  const Bytes drawing = DrawingBuilder(4).build();
  const std::string file = dir.write("A.DWG", drawing);
  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "a pipe" : "a file");
    auto reader = std::make_unique<Reader>();
    long n = 1;
    for (; n < kMaxAllocations; ++n) {
      const PipedDrawing pipe(drawing);
      const std::string path = piped ? pipe.path() : file;
      arm(n);
      const int opened = drawing_open(*reader, path.c_str(), 16384, 8192, 4096);
      const bool failed = disarm();
      if (!failed) {
        EXPECT_EQ(opened, 1);
        break;
      }
      SCOPED_TRACE(n);
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(reader->open_error, ENOMEM);
      EXPECT_FALSE(reader->slot().main_stream.is_open());
      EXPECT_FALSE(reader->slot().extra_stream.is_open());
      EXPECT_FALSE(reader->slot().block_stream.is_open());
    }
    EXPECT_GT(n, 4);  // the source and three buffers at least, a pipe's bytes more
    EXPECT_LT(n, kMaxAllocations);
    EXPECT_EQ(identify_drawing(*reader), 1);
  }
}

struct Captured {
  int status;
  std::string out, err;
};

std::string slurp(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
  std::fclose(f);
  return text;
}

// Runs karvel with allocations failing from the nth on while it runs.
Captured run_failing_from(long n, const std::vector<std::string>& args, bool* failed) {
  std::vector<const char*> argv{"karvel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  arm(n);
  const int status = run_karvel(static_cast<int>(argv.size()), argv.data(), out, err);
  *failed = disarm();
  return {status, slurp(out), slurp(err)};
}

// The whole program: each failing allocation while a drawing is opened
// (the reader, the drawing's name in upper case, its source and buffers)
// prints "Error opening file NAME" and ends the run with status 1; one
// while a report runs ends that drawing's reports with the message of
// want of memory, and the run goes on.
TEST(AllocationFaults, TheProgramReportsEachFailureAsTheFailedOpenItIs) {
  TempDir dir;
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  DrawingBuilder d(4);
  d.vars.edit_time = {INT32_MAX, 0};  // a timer text too long to be kept in place
  dir.write("a_long_drawing_name.dwg", d);
  const std::string first = "\"A_LONG_DRAWING_NAME.DWG\"";
  const Bytes second = DrawingBuilder(2).build();
  std::set<std::string> seen;
  long n = 1;
  for (; n < kMaxAllocations; ++n) {
    SCOPED_TRACE(n);
    const PipedDrawing pipe(second);
    const std::string upper_pipe = "/DEV/FD/" + pipe.path().substr(8);
    bool failed = false;
    const Captured r = run_failing_from(n, {"-t", "a_long_drawing_name.dwg", pipe.path()}, &failed);
    if (!failed) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.substr(0, first.size()), first);
      EXPECT_EQ(r.err, kBanner);
      break;
    }
    EXPECT_EQ(r.status, 1);
    if (r.out == "Error opening file A_LONG_DRAWING_NAME.DWG\n" && r.err == kBanner) {
      seen.insert("the first open");
    } else if (r.out == "Error opening file " + upper_pipe + "\n" &&
               r.err == std::string(kBanner) + "\nkarvel: a_long_drawing_name.dwg: Cannot allocate memory\n") {
      // Memory stays out: after the report, the next drawing cannot be
      // opened either.
      seen.insert("the first report");
    } else if (r.out.substr(0, first.size()) == first && r.err == kBanner &&
               r.out.substr(r.out.find('\n') + 1) == "Error opening file " + upper_pipe + "\n") {
      seen.insert("the second open");
    } else {
      ADD_FAILURE() << "out: " << r.out << "\nerr: " << r.err;
    }
  }
  EXPECT_LT(n, kMaxAllocations);
  EXPECT_EQ(seen, (std::set<std::string>{"the first open", "the first report", "the second open"}));
  std::filesystem::current_path(here);
}

}  // namespace
}  // namespace karvel::testing
