#pragma once
// Buffered output of XML text: markup as given, numbers in short form,
// and text escaped for element content or attribute values. A failed write
// sets the stream's state, which the caller checks at the end.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "batch/number_text.h"

namespace karvel::picture {

// Appends `text` (valid UTF-8) with &, <, > and, for attributes, " escaped.
void append_escaped(std::string& out, std::string_view text);
// The shortest decimal text that reads back as `value` (for data
// attributes, which keep the stored values exactly).
void append_exact(std::string& out, double value);

class XmlOut {
 public:
  explicit XmlOut(std::ostream& out) : out_(out) {}
  XmlOut(const XmlOut&) = delete;
  XmlOut& operator=(const XmlOut&) = delete;
  ~XmlOut() { flush(); }

  XmlOut& put(std::string_view markup) {
    if (markup.size() > kSize - used_) spill(markup);
    else {
      markup.copy(buffer_ + used_, markup.size());
      used_ += markup.size();
    }
    return *this;
  }
  XmlOut& put(char c) {
    if (used_ == kSize) flush();
    buffer_[used_++] = c;
    return *this;
  }
  // A coordinate of the picture (write_short of batch/number_text.h).
  XmlOut& number(double value) {
    if (used_ + batch::kNumberTextSize > kSize) flush();
    used_ = static_cast<std::size_t>(batch::write_short(buffer_ + used_, value) - buffer_);
    return *this;
  }
  XmlOut& integer(long long value);
  XmlOut& escaped(std::string_view text);
  void flush();
  // Whether a write to the stream has failed.
  bool failed() const { return !out_; }

 private:
  void spill(std::string_view markup);
  static constexpr std::size_t kSize = 1 << 16;
  std::ostream& out_;
  char buffer_[kSize];
  std::size_t used_ = 0;
};

}  // namespace karvel::picture
