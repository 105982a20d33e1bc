#pragma once
// karvel-check's command line:
//   karvel-check [--json | --jsonl | --csv] [--checksum sha256] [-q] DRAWING...
// Exit status 0 when every drawing is valid, 1 when any is damaged,
// unreadable or unsupported, 2 for a usage error.
#include <cstdio>

namespace karvel::check {

inline constexpr int kAllValid = 0;
inline constexpr int kNotAllValid = 1;
inline constexpr int kUsageError = 2;

// The whole program, with its streams as parameters so that tests run it
// in-process: results go to `out`, usage errors to `err`.
int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace karvel::check
