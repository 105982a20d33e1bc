#include "batch/text_sink.h"

namespace karvel::batch {

TextSink::TextSink(std::ostream& out) : out_(out), buffer_(new char[kCapacity]) {}

TextSink::~TextSink() { drain(); }

void TextSink::drain() {
  if (used_ > 0 && !failed_) {
    out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
    if (!out_) failed_ = true;
  }
  used_ = 0;
}

void TextSink::put_long(std::string_view text) {
  drain();
  if (text.size() < kCapacity) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  } else if (!failed_) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out_) failed_ = true;
  }
}

bool TextSink::flush() {
  drain();
  if (!failed_) {
    out_.flush();
    if (!out_) failed_ = true;
  }
  return !failed_;
}

}  // namespace karvel::batch
