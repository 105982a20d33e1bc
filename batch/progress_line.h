#pragma once
// The progress line on standard error, redrawn in place at most ten times
// a second: files done of the total, the bytes done as a share of all,
// the rate and the time left; before the total is known (a list read as
// it comes, a tree still being counted), files and bytes done and the
// rate. It shows only on a terminal, and only for a run over more than one
// drawing or once the run has taken a second. Workers report how far
// their walks are, the calling thread each drawing it finishes; every
// call may come from any thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace karvel::batch {

class ProgressLine {
 public:
  // `enabled`: standard error is a terminal and the line was not turned off.
  ProgressLine(std::FILE* err, bool enabled);

  bool enabled() const { return enabled_; }
  // The run's total, once known.
  void set_total(std::uint64_t files, std::uint64_t bytes);
  // Bytes read of the drawings being worked on, as a change (a walk moved
  // on, or its drawing was finished: the bytes it counted taken back).
  void add_in_flight(std::int64_t bytes);
  // A drawing finished (in the order of the run) of `bytes` bytes.
  void file_done(std::uint64_t bytes);
  // Writes `text` (whole lines) on standard error, the line erased first;
  // it comes back at the next redraw. Every message of a run goes through
  // here, so that none is cut by a redraw from another thread.
  void print(const std::string& text);
  // Erases the line at the end of the run.
  void clear();

 private:
  void draw(bool force);

  using Clock = std::chrono::steady_clock;
  std::FILE* err_;
  bool enabled_;
  std::atomic<std::uint64_t> total_files_{0}, total_bytes_{0};
  std::atomic<bool> total_known_{false};
  std::atomic<std::uint64_t> files_done_{0}, bytes_done_{0};
  std::atomic<std::int64_t> in_flight_{0};
  std::mutex mutex_;  // the drawing and the fields below
  Clock::time_point started_, drawn_;
  bool shown_ = false;
};

// A walk's progress for the line: told the file offset now and then, it
// reports the change; done() takes its bytes back when the drawing is
// finished.
class WalkProgressShare {
 public:
  explicit WalkProgressShare(ProgressLine& line) : line_(line) {}
  ~WalkProgressShare() { done(); }
  void at(std::int64_t offset);
  void done();

 private:
  ProgressLine& line_;
  std::int64_t reported_ = 0;
};

}  // namespace karvel::batch
