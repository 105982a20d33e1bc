#pragma once
// The whole program with its streams as parameters, so that tests run it
// in-process: the command line, the walk of the inputs, the drawings
// written (several at a time with -j, handed on in input order), the
// messages, the summary and the exit status.
#include "batch/program_streams.h"

namespace karvel::exporter {

using RunStreams = batch::ProgramStreams;

// 0 when every drawing was written whole, 1 when one could not be read, was
// refused or stopped early, 2 for a usage error or a run that failed (its
// output could not be written).
int run_export(int argc, const char* const* argv, const RunStreams& streams);

}  // namespace karvel::exporter
