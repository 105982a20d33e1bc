#include "export/formats.h"

#include "export/dxf_export.h"
#include "export/json_export.h"

namespace karvel::exporter {

namespace {

// A format is one entry. A writer with no use for the context takes it
// through a lambda, as a picture would:
//   {"svg", ".svg", false,
//    [](const Drawing& d, std::ostream& out, WriteContext&) { picture::write_svg(d, out); },
//    "the drawing as an SVG picture"},
constexpr Format kFormats[] = {
    {"json", ".json", false, write_json, "one JSON object per drawing (the default)"},
    {"jsonl", "", true, write_json_line, "JSON Lines: one object per drawing, one line each"},
    {"dxf", ".dxf", false, write_dxf, "ASCII DXF of Release 12"},
};

}  // namespace

std::span<const Format> formats() { return kFormats; }

const Format* find_format(std::string_view name) {
  for (const Format& format : kFormats)
    if (format.name == name) return &format;
  return nullptr;
}

}  // namespace karvel::exporter
