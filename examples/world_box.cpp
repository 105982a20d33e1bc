// Prints the box that each drawing's model space (or paper space) covers
// in world coordinates, through its inserts (nested, arrays) and
// dimensions.
//
//   world_box [--paper] DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  karvel::WorldOptions options;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--paper") == 0) {
    options.paper_space = true;
    first = 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    karvel::Error error;
    const karvel::Box3 box = karvel::bounding_box(*drawing, error, options);
    if (box.empty)
      std::printf("%s empty\n", argv[i]);
    else
      std::printf("%s %.17g %.17g %.17g %.17g %.17g %.17g\n", argv[i], box.min.x, box.min.y, box.min.z, box.max.x,
                  box.max.y, box.max.z);
    if (error) status = 1;
  }
  return status;
}
