#include "batch/input_count.h"

#include <unistd.h>

namespace karvel::batch {

InputCount::InputCount(const InputOptions& options, ProgressLine& line) {
  if (!line.enabled() || options.list == "-") return;
  thread_ = std::thread([this, &options, &line] {
    // Not standard input: the walk reads no name from it, and "-" counts
    // as one drawing.
    InputWalk walk(options, -1);
    std::string error;
    if (!walk.open(error)) return;
    std::uint64_t files = 0, bytes = 0;
    Input input;
    while (!stop_ && walk.next(input)) {
      ++files;
      bytes += static_cast<std::uint64_t>(input.size > 0 ? input.size : 0);
    }
    if (!stop_) line.set_total(files, bytes);
  });
}

InputCount::~InputCount() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace karvel::batch
