// Prints the library's table of header settings, one a line: name, kind,
// first version, DXF header variable ("-" for none), its group code and
// the DIMSTYLE group code. check_header_settings.py holds the schema to it.
#include <cstdio>
#include <string>

#include <karvel/header_settings.h>

int main() {
  static const char* const kKinds[] = {"point3", "point2", "real", "angle", "integer",
                                       "text",   "date",   "timer", "handle"};
  for (const karvel::HeaderSetting& s : karvel::header_settings) {
    const std::string name(s.name), dxf(s.dxf_name.empty() ? "-" : s.dxf_name);
    std::printf("%s %s %s %s %d %d\n", name.c_str(), kKinds[static_cast<int>(s.kind)], karvel::version_text(s.since),
                dxf.c_str(), s.dxf_group, s.dimstyle_group);
  }
  return 0;
}
