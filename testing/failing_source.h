#pragma once
// A drawing's bytes that cannot be read from an offset on, as a disk with a
// bad block gives them: a read that reaches the offset stops short of it,
// and a read from the offset on fails with the chosen errno. With errno 0
// the bytes end at the offset although the size is still that of all of
// them: a file that shrank after it was opened.
#include <cerrno>
#include <cstdint>
#include <memory>

#include "access/byte_source.h"
#include "testing/bytes.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

class FailingSource final : public ByteSource {
 public:
  FailingSource(Bytes bytes, std::int64_t fail_from, int error = EIO)
      : bytes_(std::move(bytes)), fail_from_(fail_from), error_(error) {}

  std::int64_t read_at(void* dst, std::size_t n, std::int64_t offset) const override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  Bytes bytes_;
  std::int64_t fail_from_;
  int error_;
};

inline std::shared_ptr<const ByteSource> failing_source(Bytes bytes, std::int64_t fail_from, int error = EIO) {
  return std::make_shared<FailingSource>(std::move(bytes), fail_from, error);
}

}  // namespace karvel::testing
