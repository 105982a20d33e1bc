// Lists the entities of each drawing in walk order: its type, its layer
// and its first point, one line each; then why the walk stopped, if it
// stopped early.
//
//   list_entities DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <optional>
#include <type_traits>

namespace {

// The point that places an entity, for the kinds that have one.
std::optional<karvel::Vec3> placement(karvel::EntityRef entity) {
  return entity.visit(
      [](const auto& e) -> std::optional<karvel::Vec3> {
        using Kind = std::decay_t<decltype(e)>;
        if constexpr (requires { e.start; }) return e.start;
        else if constexpr (requires { e.center; }) return e.center;
        else if constexpr (requires { e.location; }) return e.location;
        else if constexpr (requires { e.insert; } && !std::is_same_v<Kind, karvel::Dimension>) return e.insert;
        else if constexpr (requires { e.vtx0; }) return e.vtx0;
        else return std::nullopt;
      });
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i]);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %s\n", argv[i], karvel::version_text(drawing->header().version));
    karvel::Error error;
    for (const karvel::EntityRef entity : drawing->entities(error)) {
      const karvel::EntityCommon& common = karvel::common(entity);
      std::printf("  %-10s %s%.*s", karvel::type_name(entity), common.deleted ? "(deleted) " : "",
                  static_cast<int>(common.layer.size()), common.layer.data());
      if (const auto p = placement(entity)) std::printf(" (%g, %g, %g)", p->x, p->y, p->z);
      std::printf("\n");
    }
    if (error) {
      std::fprintf(stderr, "%s: the walk stopped at 0x%llx: %s\n", argv[i],
                   static_cast<unsigned long long>(error.offset), error.message.c_str());
      status = 1;
    }
  }
  return status;
}
