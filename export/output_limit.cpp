#include "export/output_limit.h"

#include <algorithm>

namespace karvel::exporter {

std::uint64_t default_output_bound(std::int64_t file_size) {
  constexpr std::uint64_t kFloor = 64ull << 20;  // the viewer page alone, and any plain drawing
  constexpr std::uint64_t kPerByte = 32;
  const std::uint64_t size = file_size > 0 ? static_cast<std::uint64_t>(file_size) : 0;
  return kFloor + std::min<std::uint64_t>(size, (1ull << 50) / kPerByte) * kPerByte;
}

// Writes through to the target's buffer, counting; a write that would
// pass the limit writes nothing and fails, which sets the stream's
// badbit, so that a writer stops at its next check.
class LimitedOutput::Buffer : public std::streambuf {
 public:
  Buffer(std::ostream& target, std::uint64_t limit) : target_(target), limit_(limit) {}
  bool exceeded() const { return exceeded_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    if (exceeded_ || size < 0) return 0;
    if (static_cast<std::uint64_t>(size) > limit_ - written_) {
      exceeded_ = true;
      return 0;
    }
    target_.write(data, size);
    if (!target_) return 0;
    written_ += static_cast<std::uint64_t>(size);
    return size;
  }
  int sync() override {
    target_.flush();
    return target_ ? 0 : -1;
  }

 private:
  std::ostream& target_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  bool exceeded_ = false;
};

LimitedOutput::LimitedOutput(std::ostream& target, std::uint64_t limit)
    : buffer_(std::make_unique<Buffer>(target, limit)), stream_(buffer_.get()) {}

LimitedOutput::~LimitedOutput() = default;

bool LimitedOutput::exceeded() const { return buffer_->exceeded(); }

}  // namespace karvel::exporter
