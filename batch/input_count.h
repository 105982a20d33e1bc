#pragma once
// The total of a run's inputs, for the progress line: counted by a walk of
// their own in a thread of its own while the run goes on, so that the run
// starts at once and holds no list of its inputs. A list on standard input
// cannot be read twice: its total stays unknown.
#include <atomic>
#include <thread>

#include "batch/inputs.h"
#include "batch/progress_line.h"

namespace karvel::batch {

class InputCount {
 public:
  // Starts counting when the line is shown at all.
  InputCount(const InputOptions& options, ProgressLine& line);
  InputCount(const InputCount&) = delete;
  InputCount& operator=(const InputCount&) = delete;
  // Stops the count if it still runs.
  ~InputCount();

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace karvel::batch
