// Drives karvel-export's writers on the input as a drawing's bytes: JSON,
// JSON Lines and DXF, each into memory. No input may crash, hang or leak,
// and every output must be well formed: JSON that parses and is all
// UTF-8, one line for JSON Lines, and DXF whose groups, sections and
// sequences hold together.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <karvel/karvel.h>

#include "export/formats.h"
#include "fuzz/export_checks.h"

namespace {

void require_none(const std::string& fault, const char* format) {
  if (fault.empty()) return;
  std::fprintf(stderr, "fuzz_export: -f %s: %s\n", format, fault.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto drawing = karvel::Drawing::open(std::span<const std::uint8_t>(data, size), "input");
  if (!drawing) return 0;
  for (const karvel::exporter::Format& format : karvel::exporter::formats()) {
    std::ostringstream out;
    karvel::exporter::WriteContext context;
    // The code page follows the input, so that every table is used.
    context.code_page = static_cast<karvel::exporter::CodePage>(size % 3);
    format.write(*drawing, out, context);
    const std::string text = out.str();
    if (format.name == "dxf") {
      require_none(karvel::fuzzing::dxf_fault(text), "dxf");
    } else {
      require_none(karvel::fuzzing::json_fault(text), format.name == "json" ? "json" : "jsonl");
      if (format.shared_output && text.find('\n') + 1 != text.size())
        require_none("more than one line", "jsonl");
    }
  }
  return 0;
}
