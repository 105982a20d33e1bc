// Runs every report letter on the input as a drawing, the output thrown
// away: no input may crash, hang or leak.
#include <cstdio>

#include "driver/command_line.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  karvel::fuzzing::InputFile input(data, size);
  for (const char* letters : {"-rthebl", "-ysuvp"}) {
    const char* argv[] = {"karvel", letters, input.path().c_str()};
    karvel::detail::run_karvel(3, argv, sink, sink);
  }
  return 0;
}
