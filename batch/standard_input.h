#pragma once
// A drawing given as "-": standard input, read whole (a pipe cannot be
// read by position).
#include <cstdint>
#include <vector>

namespace karvel::batch {

// 0, or the errno of the failed read (ENOMEM when it does not fit).
int read_whole(int fd, std::vector<std::uint8_t>& bytes);

}  // namespace karvel::batch
