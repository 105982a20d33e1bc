#pragma once
// A stream that passes what is written on to another and stops at a
// number of bytes: the bound of a picture's output (--max-output), since
// a small drawing of arrayed inserts can ask for gigabytes of elements.
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>

namespace karvel::exporter {

// The bound a picture of a drawing of `file_size` bytes has when
// --max-output does not set one: generous, as inserts multiply what a
// drawing holds, but far below what a runaway array would write.
std::uint64_t default_output_bound(std::int64_t file_size);

class LimitedOutput {
 public:
  LimitedOutput(std::ostream& target, std::uint64_t limit);
  LimitedOutput(const LimitedOutput&) = delete;
  LimitedOutput& operator=(const LimitedOutput&) = delete;
  ~LimitedOutput();

  std::ostream& stream() { return stream_; }
  // Whether a write would have passed the limit (nothing past it went out).
  bool exceeded() const;

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

}  // namespace karvel::exporter
