#pragma once
// The bytes a walk has framed, as runs of records that follow one another,
// so that a walk that comes back to a record it framed (a jump into bytes
// walked before) stops there: the records from there on would be the same
// ones again, and a cycle of jumps would hand them on without end.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>

namespace karvel::detail {

class WalkedRuns {
 public:
  // Takes the record at [offset, end). Returns false, taking nothing, where
  // it starts inside bytes taken before.
  bool take(std::int64_t offset, std::int64_t end) {
    if (offset == end_ && offset < next_start_) [[likely]] {  // the run goes on
      end_ = end;
      return true;
    }
    close_run();
    auto above = runs_.upper_bound(offset);
    next_start_ = above == runs_.end() ? kNone : above->first;
    if (above != runs_.begin()) {
      const auto below = std::prev(above);
      if (below->second > offset) return false;
      // A run that the walk comes back to the end of, past the jump that
      // left it, goes on: a sound drawing's detours into the extra section
      // keep as many runs as it has sections, and take no memory.
      if (offset - below->second <= kJumpBytes) {
        current_ = below;
        end_ = end;
        return true;
      }
    }
    end_ = end;
    current_ = runs_.size() < kMaxRuns ? runs_.emplace_hint(above, offset, end) : runs_.end();
    return true;
  }

 private:
  // A walk of more runs than this is kept no further: its bytes framed
  // still bound it (a walk stops once it has framed more than the file).
  static constexpr std::size_t kMaxRuns = 1'000'000;
  // What lies between a run and where the walk comes back to it: the
  // jump record that left it (8 bytes, 9 with the extra flags byte).
  static constexpr std::int64_t kJumpBytes = 9;
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  void close_run() {
    if (current_ != runs_.end()) current_->second = end_;
  }

  std::map<std::int64_t, std::int64_t> runs_;  // start -> end
  std::map<std::int64_t, std::int64_t>::iterator current_ = runs_.end();  // the run being walked
  std::int64_t end_ = -1;                      // where it ends so far
  std::int64_t next_start_ = kNone;            // where the first run above it starts
};

}  // namespace karvel::detail
