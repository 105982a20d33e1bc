// Writes the sample drawings bundled with the project, one per version,
// into the folder named on the command line.
#include <cstdio>
#include <string>

#include "testing/drawing_builder.h"
#include "testing/samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples FOLDER\n");
    return 2;
  }
  for (const karvel::testing::Sample& sample : karvel::testing::samples()) {
    std::string path = std::string(argv[1]) + "/" + sample.file_name;
    if (!sample.drawing.write_to(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
