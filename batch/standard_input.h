#pragma once
// A drawing given as "-": standard input, read whole (a pipe cannot be
// read by position).
#include <cstdint>
#include <vector>

namespace karvel::batch {

// 0, or the errno of the failed read (ENOMEM when it does not fit).
int read_whole(int fd, std::vector<std::uint8_t>& bytes);

// Copies what is left to read of `fd` into an unnamed temporary file, so
// that it can be read twice: 0 with `copy` its descriptor at the start, or
// the errno of the failure.
int spool_whole(int fd, int& copy);

}  // namespace karvel::batch
