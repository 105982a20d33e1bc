// Eight threads on one const Drawing: each walks its objects and its box
// in world coordinates, and all must agree with one walk alone.
//
//   shared_drawing DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// What one walk sees: the objects and the box's corners, as a checksum.
double walk(const karvel::Drawing& drawing) {
  karvel::Error error;
  double sum = 0;
  for (const karvel::DrawingObject& o : karvel::objects(drawing, error))
    sum += static_cast<double>(karvel::common(o.entity).offset + o.vertices.size() + o.attributes.size());
  const karvel::Box3 box = karvel::bounding_box(drawing, error);
  if (!box.empty) sum += box.min.x + box.min.y + box.max.x + box.max.y;
  for (const karvel::Block& block : drawing.blocks())
    for (const karvel::DrawingObject& o : karvel::block_objects(drawing, block, error))
      sum += static_cast<double>(karvel::common(o.entity).offset);
  return sum + static_cast<double>(drawing.warnings().size());
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    const double alone = walk(*drawing);
    std::vector<double> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = walk(*drawing); });
    for (std::thread& t : threads) t.join();
    for (const double s : seen)
      if (s != alone) {
        std::fprintf(stderr, "%s: a thread saw %.17g, one walk alone %.17g\n", argv[i], s, alone);
        status = 1;
      }
  }
  return status;
}
