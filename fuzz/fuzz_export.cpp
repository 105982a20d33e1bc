// Drives karvel-export's writers on the input as a drawing's bytes: JSON,
// JSON Lines, records, DXF, SVG and HTML, and PNG and PDF where they are
// built, each into memory. No input may crash, hang or leak, and every
// output must be well formed: JSON that parses and is all UTF-8, one line
// for JSON Lines, DXF whose groups, sections and sequences hold together,
// SVG whose elements nest and close, a PNG and a PDF that end as files of
// theirs end.
//
// Under the fuzzer each input runs through one format, chosen by its size
// as the code page is: every format still meets the whole corpus as the
// search grows it (an input one byte longer or shorter meets the next),
// at an eighth of the cost an input. The replay (KARVEL_FUZZ_REPLAY) runs
// every input through every format.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <karvel/karvel.h>

#include "export/formats.h"
#include "export/picture/html_writer.h"
#include "export/picture/svg_writer.h"
#ifdef KARVEL_CAIRO
#include "export/picture/pdf_writer.h"
#include "export/picture/png_writer.h"
#endif
#include "fuzz/export_checks.h"

namespace {

void require_none(const std::string& fault, const char* format) {
  if (fault.empty()) return;
  std::fprintf(stderr, "fuzz_export: -f %s: %s\n", format, fault.c_str());
  std::abort();
}

// Writes the drawing in `format` and checks what it wrote; `size` (the
// input's) chooses the code page, so that every table is used.
void write_and_check(const karvel::Drawing& drawing, const karvel::exporter::Format& format, std::size_t size) {
  if (format.name == "svg" || format.name == "html") {
    // The pictures with a small limit of block entities: an array insert
    // of a mutated drawing reaches the default only after seconds, and
    // the limit itself is tested apart.
    karvel::picture::PictureOptions options;
    options.max_block_entities = 20000;
    std::ostringstream out;
    const bool page = format.name == "html";
    page ? karvel::picture::write_html(drawing, out, options) : karvel::picture::write_svg(drawing, out, options);
    require_none(karvel::fuzzing::picture_fault(out.str(), page), page ? "html" : "svg");
    return;
  }
#ifdef KARVEL_CAIRO
  if (format.name == "png" || format.name == "pdf") {
    karvel::picture::PictureOptions options;
    options.max_block_entities = 20000;
    options.png_width = 64;
    std::ostringstream out;
    const bool png = format.name == "png";
    png ? karvel::picture::write_png(drawing, out, options) : karvel::picture::write_pdf(drawing, out, options);
    const std::string file = out.str();
    const std::string_view start = png ? "\x89PNG\r\n" : "%PDF-", end = png ? "IEND\xAE\x42\x60\x82" : "%%EOF\n";
    if (!file.starts_with(start) || !file.ends_with(end)) require_none("not a whole file", png ? "png" : "pdf");
    return;
  }
#endif
  std::ostringstream out;
  karvel::exporter::WriteContext context;
  context.code_page = static_cast<karvel::exporter::CodePage>(size % 3);
  format.write(drawing, out, context);
  const std::string text = out.str();
  if (format.name == "dxf") {
    require_none(karvel::fuzzing::dxf_fault(text), "dxf");
  } else if (format.name == "records") {
    // A JSON document a line, the drawing's first and its status last.
    if (!text.starts_with("{\"record\":\"drawing\",") || !text.ends_with("\n"))
      require_none("no drawing line first", "records");
    std::size_t start = 0, last = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      require_none(karvel::fuzzing::json_fault(std::string_view(text).substr(start, end + 1 - start)), "records");
      last = start;
      start = end + 1;
    }
    if (text.compare(last, 19, "{\"record\":\"status\",") != 0) require_none("no status line last", "records");
  } else {
    require_none(karvel::fuzzing::json_fault(text), format.name == "json" ? "json" : "jsonl");
    if (format.shared_output && text.find('\n') + 1 != text.size()) require_none("more than one line", "jsonl");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto drawing = karvel::Drawing::open(std::span<const std::uint8_t>(data, size), "input");
  if (!drawing) return 0;
  const std::span<const karvel::exporter::Format> all = karvel::exporter::formats();
#ifdef KARVEL_FUZZ_REPLAY
  for (const karvel::exporter::Format& format : all) write_and_check(*drawing, format, size);
#else
  write_and_check(*drawing, all[size % all.size()], size);
#endif
  return 0;
}
