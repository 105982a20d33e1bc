#include <unistd.h>

#include <csignal>

#include "export/export_run.h"

int main(int argc, char** argv) {
  // A closed pipe is a failed write, reported as such, not a silent end.
  std::signal(SIGPIPE, SIG_IGN);
  karvel::exporter::RunStreams streams;
  streams.err_is_terminal = ::isatty(2) == 1;
  return karvel::exporter::run_export(argc, argv, streams);
}
