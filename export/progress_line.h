#pragma once
// The progress line on standard error: drawings done of the total, the
// current drawing's name and the speed in MB/s, redrawn in place at most
// ten times a second. It shows only on a terminal, and only for a run over
// more than one drawing or once the run has taken a second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "export/write_context.h"

namespace karvel::exporter {

class ProgressLine : public WalkProgress {
 public:
  // `enabled`: standard error is a terminal and -q was not given.
  ProgressLine(std::FILE* err, bool enabled, std::size_t drawings);

  // A drawing starts (`index` from 0), of `size` bytes.
  void start(std::size_t index, const std::string& name, std::int64_t size);
  void at(std::int64_t file_offset) override;
  void drawing_done();
  // Erases the line, before a message or at the end of the run.
  void clear();

 private:
  void draw(bool force);

  using Clock = std::chrono::steady_clock;
  std::FILE* err_;
  bool enabled_;
  std::size_t drawings_;
  std::size_t index_ = 0;
  std::string name_;
  std::int64_t size_ = 0, offset_ = 0;
  std::int64_t bytes_done_ = 0;  // of the drawings finished
  Clock::time_point started_, drawn_;
  bool shown_ = false;
};

}  // namespace karvel::exporter
