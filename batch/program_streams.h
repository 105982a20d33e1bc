#pragma once
// What a program's run is given of the process, as parameters, so that
// tests run the whole program in-process: its descriptors and streams,
// whether standard error is a terminal, where named temporaries are held
// for the signal guard, and where the run says that its output turned out
// to be a closed pipe (the program then ends by SIGPIPE).
#include <cstdio>

#include "batch/signal_guard.h"

namespace karvel::batch {

struct ProgramStreams {
  int out_fd = 1;           // standard output
  std::FILE* out = stdout;  // --help and --version
  std::FILE* err = stderr;  // messages, the progress line, the summary
  bool err_is_terminal = false;
  int in_fd = 0;            // standard input: a drawing named "-", a list named "-"
  TemporaryNames* temporaries = nullptr;
  bool* pipe_closed = nullptr;
};

}  // namespace karvel::batch
