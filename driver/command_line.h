#pragma once
// The command line and the per-file loop: banner, usage text, report
// letters and the messages of the loop.
#include <cstdio>
#include <functional>

#include "access/byte_source.h"

namespace karvel::detail {

// Runs karvel on argv[1] (the option string) and argv[2..] (the drawings)
// and returns the exit status. Reports and per-file messages go to `out`;
// the banner, the usage notice, the invalid-switch message, the spinner
// and the messages of failed writes and reads go to `err`.
//
// Messages on `err` for failures (each on a line of its own):
//   karvel: write error: CAUSE        writing to `out` failed; the run
//                                     stops there, status 1
//   karvel: NAME: read error: CAUSE   reading the drawing failed (not its
//                                     end); its reports stop, the run goes
//                                     on, status 1
//   karvel: NAME: CAUSE               a report could not have the memory it
//                                     needs; as after a read error
// A drawing that cannot be opened, for want of memory too, prints "Error
// opening file NAME" on `out` and ends the run with status 1.
int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The same with the drawings' bytes taken from `open_source` (a test
// reads them through a source that fails where it chooses).
using SourceOpener = std::function<OpenedSource(const char* path)>;
int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
               const SourceOpener& open_source);

// Closes `out` at the end of the program and returns the exit status: an
// error that only the close reports is a write error too (status 1). A
// write error that run_karvel has reported is not reported again.
int close_output(std::FILE* out, std::FILE* err, int status);

}  // namespace karvel::detail
