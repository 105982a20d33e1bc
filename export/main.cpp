#include <unistd.h>

#include "batch/signal_guard.h"
#include "export/export_run.h"

int main(int argc, char** argv) {
  // Temporaries of unfinished outputs go when a signal stops the run; a
  // closed pipe stops it too, and then ends the program by SIGPIPE.
  karvel::batch::TemporaryNames temporaries;
  bool pipe_closed = false;
  int status = 0;
  {
    const karvel::batch::SignalGuard guard(temporaries);
    karvel::exporter::RunStreams streams;
    streams.err_is_terminal = ::isatty(2) == 1;
    streams.temporaries = &temporaries;
    streams.pipe_closed = &pipe_closed;
    status = karvel::exporter::run_export(argc, argv, streams);
  }
  if (pipe_closed) karvel::batch::end_by_broken_pipe();
  return status;
}
