// Writes builder-made seed drawings into the folder named on the command
// line: every version and header level.
#include <cstdio>
#include <string>

#include "testing/drawing_builder.h"

using karvel::testing::DrawingBuilder;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::uint16_t levels[] = {0, 80, 81, 104, 105, 159, 160, 204, 205};
  int written = 0;
  for (std::int16_t v = 0; v <= 4; ++v) {
    for (std::uint16_t level : levels) {
      DrawingBuilder d(v, level);
      std::string path = folder + "/header-v" + std::to_string(v) + "-l" + std::to_string(level) + ".dwg";
      if (!d.write_to(path)) return 1;
      ++written;
    }
  }
  std::printf("%d seeds\n", written);
  return 0;
}
