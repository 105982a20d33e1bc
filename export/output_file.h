#pragma once
// Where a run's output goes: standard output, or a file that is written
// whole or not at all. A file is written unnamed in the target's folder
// (O_TMPFILE; a hidden temporary name where the file system cannot) and
// takes the target's name only once all of it is written, by a rename
// over the target. On any failure, or when the program is stopped part
// way, nothing is left behind and an existing target is untouched. A
// target that is a device or a pipe (/dev/null, a FIFO) is written
// straight.
#include <memory>
#include <ostream>
#include <string>

namespace karvel::exporter {

class Output {
 public:
  // Standard output (or any descriptor open for writing, for tests).
  static std::unique_ptr<Output> descriptor(int fd, std::string name);
  // A new file that will become `path`; nullptr with `error` set when it
  // cannot be made.
  static std::unique_ptr<Output> file(const std::string& path, std::string& error);

  virtual ~Output() = default;
  virtual std::ostream& stream() = 0;
  // Whether a write has failed so far.
  virtual bool failed() const = 0;
  // Completes the output: everything written, and a file given its name.
  // False with `error` (the cause) when a write or the completion failed;
  // a file then leaves nothing behind.
  virtual bool finish(std::string& error) = 0;
  // What the output is called in messages: the path, or "standard output".
  virtual const std::string& name() const = 0;
};

}  // namespace karvel::exporter
