#pragma once
// The command line and the per-file loop: banner, usage text, report
// letters and the messages of the loop.
#include <cstdio>

namespace karvel {

// Runs karvel on argv[1] (the option string) and argv[2..] (the drawings)
// and returns the exit status. Reports and per-file messages go to `out`;
// the banner, the usage notice, the invalid-switch message and the spinner
// go to `err`.
int run_karvel(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace karvel
