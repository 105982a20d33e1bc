// What the corpus check holds the pictures against: of each kind that
// model space shows, the number of entities of the library's typed walk
// that are neither erased nor in paper space.
//   model_space_counts DRAWING     one line "TYPE COUNT" per kind
#include <cstdint>
#include <cstdio>

#include <karvel/drawing.h>

namespace {

// The kinds that model space shows, each as one element of the picture.
constexpr std::uint8_t kDrawn[] = {1, 2, 3, 4, 7, 8, 9, 11, 14, 15, 16, 19, 21, 22, 23};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: model_space_counts DRAWING\n");
    return 2;
  }
  auto drawing = karvel::Drawing::open(argv[1]);
  if (!drawing) {
    std::fprintf(stderr, "model_space_counts: %s: %s\n", argv[1], drawing.error().message.c_str());
    return 1;
  }
  std::uint64_t counts[128] = {};
  karvel::Error error;
  for (const karvel::EntityRef entity : drawing->entities(error)) {
    const karvel::EntityCommon& c = karvel::common(entity);
    if (!c.deleted && !c.paperspace && c.type_code < 128) ++counts[c.type_code];
  }
  for (const std::uint8_t type : kDrawn)
    std::printf("%s %llu\n", karvel::entity_type_name(type), static_cast<unsigned long long>(counts[type]));
  return 0;
}
