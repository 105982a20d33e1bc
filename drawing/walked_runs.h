#pragma once
// The bytes a walk has framed, as runs of records that follow one another,
// so that a walk that comes back to a record it framed (a jump into bytes
// walked before) stops there: the records from there on would be the same
// ones again, and a cycle of jumps would hand them on without end.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>

namespace karvel {

class WalkedRuns {
 public:
  // Takes the record at [offset, end). Returns false, taking nothing, where
  // it starts inside bytes taken before.
  bool take(std::int64_t offset, std::int64_t end) {
    if (offset == end_ && offset < next_start_) {  // the run goes on
      end_ = end;
      return true;
    }
    close_run();
    auto above = runs_.upper_bound(offset);
    if (above != runs_.begin() && std::prev(above)->second > offset) return false;
    next_start_ = above == runs_.end() ? kNone : above->first;
    start_ = offset;
    end_ = end;
    return true;
  }

 private:
  // A walk of more runs than this is kept no further: its bytes framed
  // still bound it (a walk stops once it has framed more than the file).
  static constexpr std::size_t kMaxRuns = 1'000'000;
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  void close_run() {
    if (start_ < 0 || runs_.size() >= kMaxRuns) return;
    // A run that ends where the next begins joins it, so that the runs
    // of a sound drawing stay as few as its sections.
    auto next = runs_.find(end_);
    std::int64_t end = end_;
    if (next != runs_.end()) {
      end = next->second;
      runs_.erase(next);
    }
    runs_[start_] = end;
  }

  std::map<std::int64_t, std::int64_t> runs_;  // start -> end, disjoint
  std::int64_t start_ = -1, end_ = -1;         // the run being walked
  std::int64_t next_start_ = kNone;            // where the first run above it starts
};

}  // namespace karvel
