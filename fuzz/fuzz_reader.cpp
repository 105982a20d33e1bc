// Drives the reader alone on the input as a drawing: the header read,
// every table, the entity walk with extended data and decoding, and every
// block walk. No input may crash, hang or leak.
#include <memory>

#include "access/reader.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  karvel::fuzzing::InputFile input(data, size);
  auto reader = std::make_unique<karvel::Reader>();
  if (!karvel::drawing_open(*reader, input.path().c_str(), 16384, 8192, 4096)) return 0;
  karvel::identify_drawing(*reader);
  karvel::drawing_close(*reader);
  return 0;
}
