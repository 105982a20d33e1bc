#pragma once
// Where an output goes: standard output, a descriptor, a device or a pipe
// written straight, or a file that is written whole or not at all. A file
// is written unnamed in the target's folder (O_TMPFILE; a hidden temporary
// name where the file system cannot) and takes the target's name only once
// all of it is written, by a rename over the target. On any failure, or
// when the program is stopped part way, nothing is left behind and an
// existing target is untouched.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "batch/file_ids.h"
#include "batch/signal_guard.h"

namespace karvel::batch {

struct OutputOptions {
  int standard_output = 1;
  // Named temporaries are held here while they exist, for the signal
  // guard; none: not held.
  TemporaryNames* temporaries = nullptr;
  // Files the run has read: a target that is one of them is not replaced.
  const FileIdSet* inputs = nullptr;
  // False: a hidden name from the start, as where the file system has no
  // unnamed files (for tests of that path).
  bool unnamed = true;
};

// Why a target is not replaced: the run has read it.
inline constexpr const char* kReadByTheRun = "it is a file this run reads; not replaced";

class GatheredRecord;

class Output {
 public:
  // Standard output (or any descriptor open for writing), not closed.
  static std::unique_ptr<Output> descriptor(int fd, std::string name);
  // The output `path` names:
  //  - "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N: that
  //    descriptor of this process, whatever it leads to;
  //  - a device, a FIFO or a socket (through links too): written straight;
  //    a FIFO that no process reads fails at once (ENXIO);
  //  - otherwise a new file that replaces `path` when finished, or the file
  //    that `path` links to.
  // nullptr with `error` set when it cannot be made.
  static std::unique_ptr<Output> open(const std::string& path, const OutputOptions& options, std::string& error);

  virtual ~Output() = default;
  virtual std::ostream& stream() = 0;
  // Whether a write has failed so far, and its errno (EPIPE: a closed pipe).
  virtual bool failed() const = 0;
  virtual int error_number() const = 0;
  // Completes the output: everything written, and a file given its name
  // (unless the target is by then a file the run has read). False with
  // `error` (the cause) when a write or the completion failed; a file then
  // leaves nothing behind. An output dropped without finish() leaves
  // nothing either, and the target as it was.
  virtual bool finish(std::string& error) = 0;
  // What the output is called in messages: the path, or "standard output".
  virtual const std::string& name() const = 0;
  // Writes a record whole, in one write() call: records are gathered in
  // the stream's buffer and leave, several in a call, when it is full or
  // at flush_records(); a record larger than the buffer leaves alone. A
  // record is never split between two calls, so that runs appending to
  // one file never interleave. False once a write failed.
  virtual bool write_record(std::string_view record) = 0;
  virtual bool write_record(GatheredRecord& record) = 0;
  virtual bool flush_records() = 0;
  // Whether the output is a new file that replaces its target when it is
  // finished (not a descriptor, a device or a pipe written straight).
  virtual bool replaces_file() const { return false; }
  // Bytes handed to the system so far.
  virtual std::uint64_t bytes_written() const = 0;
  // The file written straight (a descriptor that is a regular file): its
  // identity, so that the run takes no input that is its own output.
  virtual FileId written_file() const = 0;
};

// Writes all of `data` to `fd` in one write() call where the system takes
// it whole (a regular file, a pipe, a terminal: writes of up to 2 GiB less a
// page), so that records of processes appending to one file never
// interleave; calls again only for what a call did not take. 0, or the
// errno of the failure.
int write_whole(int fd, const char* data, std::size_t size);

}  // namespace karvel::batch
