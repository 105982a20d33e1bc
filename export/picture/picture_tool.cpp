// For the checks and the benchmark: the picture writers without the
// command line of karvel-export, and the counts the checks hold the
// pictures against.
//   picture_tool svg DRAWING [OUT]     the SVG (standard output without OUT)
//   picture_tool html DRAWING [OUT]    the HTML page
//   picture_tool counts DRAWING        "TYPE COUNT" of each kind that model space
//                                      shows, from the library's walk
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <karvel/drawing.h>

#include "picture/html_writer.h"
#include "picture/svg_writer.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: picture_tool svg|html DRAWING [OUT] | picture_tool counts DRAWING\n");
  return 2;
}

// The kinds that model space shows, each as one element of the picture.
constexpr std::uint8_t kDrawn[] = {1, 2, 3, 4, 7, 8, 9, 11, 14, 15, 16, 19, 21, 22, 23};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return usage();
  const std::string what = argv[1];
  auto drawing = karvel::Drawing::open(argv[2]);
  if (!drawing) {
    std::fprintf(stderr, "picture_tool: %s: %s\n", argv[2], drawing.error().message.c_str());
    return 1;
  }
  if (what == "counts") {
    // Entities of model space: neither erased nor in paper space.
    std::uint64_t counts[128] = {};
    karvel::Error error;
    for (const karvel::Entity& entity : drawing->entities(error)) {
      const karvel::EntityCommon& c = karvel::common(entity);
      if (!c.deleted && !c.paperspace && c.type_code < 128) ++counts[c.type_code];
    }
    for (const std::uint8_t type : kDrawn)
      std::printf("%s %llu\n", karvel::entity_type_name(type), static_cast<unsigned long long>(counts[type]));
    return 0;
  }
  if (what != "svg" && what != "html") return usage();
  std::ofstream file;
  if (argc == 4) {
    file.open(argv[3], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "picture_tool: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  std::ostream& out = argc == 4 ? static_cast<std::ostream&>(file) : std::cout;
  if (what == "svg")
    karvel::picture::write_svg(*drawing, out);
  else
    karvel::picture::write_html(*drawing, out);
  out.flush();
  return out ? 0 : 1;
}
