#pragma once
// A drawing as ASCII DXF of Release 12: HEADER, TABLES, BLOCKS, ENTITIES
// and EOF, written as the walk goes.
#include <ostream>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

void write_dxf(const Drawing& drawing, std::ostream& out, WriteContext& context);

}  // namespace karvel::exporter
