#pragma once
// The writers' output: bytes gathered in a buffer of 64 KiB and handed to
// the stream in whole blocks, so that the many small pieces of a record
// cost a copy each and no call into the stream. Once the stream has
// failed (a full disk, a closed pipe) the sink drops what follows and says
// so; the writers stop their walk when they see it.
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace karvel::batch {

class TextSink {
 public:
  // Room that reserve() always grants: enough for a DXF group of three
  // numbers, or a JSON point.
  static constexpr std::size_t kMaxReserve = 128;

  explicit TextSink(std::ostream& out);
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  // Hands what is buffered to the stream.
  ~TextSink();

  void put(char c) {
    if (cursor_ == limit_) drain();
    *cursor_++ = c;
  }
  void put(std::string_view text) {
    // An empty view may hold no pointer at all, which memcpy must not be
    // given even for no bytes.
    if (text.empty()) return;
    if (text.size() <= static_cast<std::size_t>(limit_ - cursor_)) {
      std::memcpy(cursor_, text.data(), text.size());
      cursor_ += text.size();
    } else {
      put_long(text);
    }
  }
  // Space for up to `size` (at most kMaxReserve) bytes; commit() says how
  // many of them were written.
  char* reserve(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - cursor_) < size) drain();
    return cursor_;
  }
  void commit(char* end) { cursor_ = end; }

  // Writes what is buffered and flushes the stream; false when the stream
  // has failed, now or before.
  bool flush();
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  void drain();
  void put_long(std::string_view text);

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  // The next byte's place and the buffer's end: a piece costs a compare
  // and a copy.
  char* cursor_;
  char* limit_;
  bool failed_ = false;
};

}  // namespace karvel::batch
