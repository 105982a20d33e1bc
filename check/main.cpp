#include <unistd.h>

#include "batch/signal_guard.h"
#include "check/command_line.h"

int main(int argc, char** argv) {
  // Temporaries of an unfinished --summary go when a signal stops the run;
  // a closed pipe stops it too, and then ends the program by SIGPIPE.
  karvel::batch::TemporaryNames temporaries;
  bool pipe_closed = false;
  int status = 0;
  {
    const karvel::batch::SignalGuard guard(temporaries);
    karvel::batch::ProgramStreams streams;
    streams.err_is_terminal = ::isatty(2) == 1;
    streams.temporaries = &temporaries;
    streams.pipe_closed = &pipe_closed;
    status = karvel::check::run_check(argc, argv, streams);
  }
  if (pipe_closed) karvel::batch::end_by_broken_pipe();
  return status;
}
