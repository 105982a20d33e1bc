#pragma once
// The output formats, one table entry each: the name -f takes, the file
// extension (-d gives it, an -o name ending in it chooses the format), whether all drawings share one output (one line
// each), and the writer. A writer takes the opened drawing and writes it
// whole to the stream, walking its entities once and writing each as it
// comes.
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

using WriteDrawing = void (*)(const Drawing& drawing, std::ostream& out, WriteContext& context);
// What a format writes for a drawing that could not be read: its name and why.
using WriteFailure = void (*)(const std::string& name, const std::string& cause, std::ostream& out);

struct Format {
  std::string_view name;         // "json", "jsonl", "dxf"
  std::string_view extension;    // ".json", ".dxf": what -d gives, and what an -o name ends in
  bool shared_output = false;    // every drawing into one output, one line each
  WriteDrawing write = nullptr;
  std::string_view title;        // "JSON Lines", for --help
  std::string_view description;  // for --help
  WriteFailure write_failure = nullptr;  // where a drawing that cannot be read has a line of its own
};

std::span<const Format> formats();
// nullptr for a name no entry has.
const Format* find_format(std::string_view name);
// The format whose extension `path` ends in (in any case), or nullptr.
const Format* find_format_by_extension(std::string_view path);

}  // namespace karvel::exporter
