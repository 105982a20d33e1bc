/*
 * Keeps the table of output formats and the two ways to search it: by the exact name of a format,
 * or by the end of an output path. Both return a pointer into the static table, so the caller
 * frees nothing.
 */
#include "export/formats.h"

#include "export/dxf_export.h"
#include "export/json_export.h"
#include "export/picture_formats.h"

namespace karvel::exporter {

namespace {

// A format is one entry.
constexpr Format kFormats[] = {
    {"json", ".json", false, write_json, "JSON", "one JSON object per drawing (the default)"},
    {"jsonl", ".jsonl", true, write_json_line, "JSON Lines", "JSON Lines: one object per drawing, one line each"},
    {"records", ".jsonl", true, write_json_records, "database records",
     "JSON Lines for databases: a line per drawing, per entity, per status",
     write_json_record_failure},
    {"dxf", ".dxf", false, write_dxf, "DXF", "ASCII DXF of Release 12"},
    {"svg", ".svg", false, write_svg_picture, "SVG", "SVG of model space, seen from the top"},
    {"html", ".html", false, write_html_page, "HTML", "one HTML page that shows the drawing (pan, zoom, layers)"},
#ifdef KARVEL_CAIRO
    {"png", ".png", false, write_png_picture, "PNG", "PNG image of the drawing (--width, --height, --background)"},
    {"pdf", ".pdf", false, write_pdf_document, "PDF", "PDF page of the drawing, vector, texts as text (--page)"},
#endif
};

}  // namespace

std::span<const Format> formats() { return kFormats; }

// The comparison is exact, so "JSON" finds nothing while "json" does.
const Format* find_format(std::string_view name) {
  for (const Format& format : kFormats)
    if (format.name == name) return &format;
  return nullptr;
}

// The first entry that matches wins, so the order of the table counts: "a.jsonl" gives jsonl, and
// records, with the same extension, is found by name alone.
const Format* find_format_by_extension(std::string_view path) {
  for (const Format& format : kFormats) {
    const std::string_view extension = format.extension;
    // A path that is nothing but the extension, such as ".dxf", does not match; this also keeps
    // the subtraction below from wrapping.
    if (path.size() <= extension.size()) continue;
    const std::string_view end = path.substr(path.size() - extension.size());
    bool same = true;
    // Setting bit 0x20 folds ASCII capitals: 'D' (0x44) becomes 'd' (0x64), and '.' (0x2E) already
    // has it.
    for (std::size_t i = 0; i < end.size() && same; ++i)
      same = (end[i] | 0x20) == (extension[i] | 0x20);
    if (same) return &format;
  }
  return nullptr;
}

}  // namespace karvel::exporter
