// Lists each drawing's entities as objects: a polyline with its vertices,
// an insert with its attributes and its block, erased entities left out;
// names as UTF-8.
//
//   nested_objects DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <variant>

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    std::printf("%s\n", argv[i]);
    karvel::Error error;
    for (const karvel::DrawingObject& o : karvel::objects(*drawing, error)) {
      const karvel::EntityCommon& c = karvel::common(o.entity);
      std::printf("  %-10s %s", karvel::type_name(o.entity), drawing->utf8(c.layer).c_str());
      if (std::holds_alternative<karvel::Polyline>(o.entity)) std::printf(" vertices %zu", o.vertices.size());
      if (!o.attributes.empty()) std::printf(" attributes %zu", o.attributes.size());
      if (o.block != nullptr) std::printf(" block %s", drawing->utf8(o.block->name).c_str());
      std::printf("\n");
    }
    if (error) {
      std::fprintf(stderr, "%s: the walk stopped at 0x%llx: %s\n", argv[i],
                   static_cast<unsigned long long>(error.offset), drawing->utf8(error.message).c_str());
      status = 1;
    }
  }
  return status;
}
