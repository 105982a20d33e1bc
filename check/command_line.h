#pragma once
// karvel-check's command line:
//   karvel-check [--json | --jsonl] [-q] [-j N] [--files-from LIST [-0]]
//                [--summary FILE] [--codepage CP] [DRAWING | FOLDER | -]...
// Exit status 0 when every drawing is valid, 1 when any is damaged,
// unreadable or unsupported, 2 for a usage error or a run that failed (its
// report could not be written).
#include <cstdio>

#include "batch/program_streams.h"

namespace karvel::check {

inline constexpr int kAllValid = 0;
inline constexpr int kNotAllValid = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kRunFailed = 2;

// The whole program, with its streams as parameters so that tests run it
// in-process: results go to standard output, messages, the progress line
// and the summary to standard error.
int run_check(int argc, const char* const* argv, const batch::ProgramStreams& streams);
// The same with only the two streams (no progress line, no standard input).
int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace karvel::check
