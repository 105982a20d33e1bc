/*
 * Empties the sink's buffer into the stream and rewinds the cursor even after a failure, so the
 * inline writers in the header still find room; failed_, once set, stops later writes.
 */
#include "batch/text_sink.h"

namespace karvel::batch {

TextSink::TextSink(std::ostream& out)
    : out_(out), buffer_(new char[kCapacity]), cursor_(buffer_.get()), limit_(buffer_.get() + kCapacity) {}

TextSink::~TextSink() { drain(); }

void TextSink::drain() {
  const std::ptrdiff_t used = cursor_ - buffer_.get();
  if (used > 0 && !failed_) {
    out_.write(buffer_.get(), static_cast<std::streamsize>(used));
    if (!out_) failed_ = true;
  }
  cursor_ = buffer_.get();
}

void TextSink::put_long(std::string_view text) {
  drain();
  // Text of 65536 bytes or more skips the buffer, after the drained bytes so that order holds.
  if (text.size() < kCapacity) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    cursor_ = buffer_.get() + text.size();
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
