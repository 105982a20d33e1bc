#pragma once
// The whole program with its streams as parameters, so that tests run it
// in-process: the command line, the loop over the drawings, the outputs,
// the messages and the exit status.
#include <cstdio>

namespace karvel::exporter {

struct RunStreams {
  int out_fd = 1;            // standard output
  std::FILE* out = stdout;   // --help and --version
  std::FILE* err = stderr;   // messages and the progress line
  bool err_is_terminal = false;
};

// 0 when every drawing was written, 1 when a drawing could not be read
// or a write failed, 2 for a usage error.
int run_export(int argc, const char* const* argv, const RunStreams& streams);

}  // namespace karvel::exporter
