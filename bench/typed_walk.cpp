// The typed walk of the public library over a drawing, every entity's
// geometry touched: what a program that converts a drawing pays before it
// writes anything.
//   typed_walk DRAWING
#include <cstdio>

#include <karvel/karvel.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: typed_walk DRAWING\n");
    return 2;
  }
  auto drawing = karvel::Drawing::open(argv[1]);
  if (!drawing) {
    std::fprintf(stderr, "typed_walk: %s: %s\n", argv[1], drawing.error().message.c_str());
    return 1;
  }
  karvel::Error error;
  unsigned long records = 0;
  double sum = 0.0;
  for (const karvel::EntityRef entity : drawing->entities(error)) {
    ++records;
    entity.visit(
        [&sum](const auto& e) {
          if constexpr (requires { e.start; }) sum += e.start.x + e.end.y;
          else if constexpr (requires { e.center; }) sum += e.center.x;
          else if constexpr (requires { e.location; }) sum += e.location.y;
          else if constexpr (requires { e.vtx0; }) sum += e.vtx0.x + e.vtx3.y;
          sum += static_cast<double>(e.layer.size());
        });
  }
  std::printf("%lu records, checksum %g%s%s\n", records, sum, error ? ", stopped: " : "", error.message.c_str());
  return error ? 1 : 0;
}
