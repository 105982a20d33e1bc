#pragma once
// The picture formats in karvel-export's table: svg and html, and png and
// pdf where cairo is built in; the writers of export/picture/ given the
// run's code page, progress line, picture settings and output bound, and
// handing back the walk's error.
#include <ostream>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

void write_svg_picture(const Drawing& drawing, std::ostream& out, WriteContext& context);
void write_html_page(const Drawing& drawing, std::ostream& out, WriteContext& context);
#ifdef KARVEL_CAIRO
void write_png_picture(const Drawing& drawing, std::ostream& out, WriteContext& context);
void write_pdf_document(const Drawing& drawing, std::ostream& out, WriteContext& context);
#endif

}  // namespace karvel::exporter
