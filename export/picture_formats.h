#pragma once
// The picture formats in karvel-export's table: svg and html, the writers
// of export/picture/ given the run's code page, progress line and walk
// error.
#include <ostream>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

void write_svg_picture(const Drawing& drawing, std::ostream& out, WriteContext& context);
void write_html_page(const Drawing& drawing, std::ostream& out, WriteContext& context);

}  // namespace karvel::exporter
