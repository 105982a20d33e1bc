// Counts the entities on each layer, over any number of drawings: one
// line per layer name, the drawings' layers that hold no entity included.
//
//   count_by_layer DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv) {
  std::map<std::string, long> counts;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    for (const karvel::Layer& layer : drawing->layers())
      if (!layer.purged) counts.try_emplace(layer.name, 0);
    karvel::Error error;
    for (const karvel::EntityRef entity : drawing->entities(error)) {
      const karvel::EntityCommon& common = karvel::common(entity);
      if (!common.deleted && !common.layer.empty()) ++counts[std::string(common.layer)];
    }
    if (error) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.message.c_str());
      status = 1;
    }
  }
  for (const auto& [layer, count] : counts) std::printf("%-32s %ld\n", layer.c_str(), count);
  return status;
}
