#pragma once
// One record of a run's shared output (a JSON Lines object, a drawing's
// lines of a report), gathered whole while its drawing is worked on, so
// that it leaves in order and in one write() call. A record up to
// kMemoryLimit is held in memory; a larger one goes on into an unnamed
// temporary file and is written from a mapping of it, so that a run over
// large drawings on every core holds little more than a buffer each.
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace karvel::batch {

// An unnamed file in the temporary folder, gone when it is closed: its
// descriptor, or -1 with errno set.
int unnamed_temporary();

class GatheredRecord : public std::streambuf {
 public:
  static constexpr std::size_t kMemoryLimit = 16 << 20;

  GatheredRecord() = default;
  GatheredRecord(const GatheredRecord&) = delete;
  GatheredRecord& operator=(const GatheredRecord&) = delete;
  ~GatheredRecord() override;

  std::uint64_t size() const { return spilled_ + text_.size(); }
  // The record, when it is all in memory (not spilled).
  bool in_memory() const { return spill_fd_ < 0; }
  std::string_view text() const { return text_; }
  // The errno of a failed spill (no room for the temporary), else 0.
  int error() const { return error_; }
  // Writes the record to `fd`: 0, or the errno of the failure.
  int write_to(int fd);
  // Empties it for the next record, keeping the room of one up to
  // kRoomKept (a run reuses its records from drawing to drawing).
  void clear();
  static constexpr std::size_t kRoomKept = 256 << 10;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  bool spill();

  std::string text_;
  int spill_fd_ = -1;
  std::uint64_t spilled_ = 0;
  int error_ = 0;
};

// A record's buffer with its stream.
struct RecordStream {
  GatheredRecord buffer;
  std::ostream stream{&buffer};
  // Empty again, the stream's state too.
  void clear() {
    buffer.clear();
    stream.clear();
  }
};

}  // namespace karvel::batch
