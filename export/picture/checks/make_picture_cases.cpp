// Writes the drawings of the picture checks into a folder: NAME.DWG and
// NAME.probes, one line per probe: "drawn|empty X0 Y0 X1 Y1 what".
#include <cstdio>
#include <fstream>
#include <string>

#include "export/picture/checks/picture_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_picture_cases FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const auto& c : karvel::picture::checks::picture_cases()) {
    if (!c.drawing.write_to(folder + "/" + c.name + ".DWG")) return 1;
    std::ofstream probes(folder + "/" + c.name + ".probes");
    probes.precision(17);
    for (const auto& p : c.probes)
      probes << (p.drawn ? "drawn " : "empty ") << p.x0 << ' ' << p.y0 << ' ' << p.x1 << ' ' << p.y1 << ' ' << p.what
             << '\n';
    if (!probes) return 1;
  }
  return 0;
}
