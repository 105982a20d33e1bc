#pragma once
// A drawing as JSON: its file, version, header, tables, block definitions
// with their entities, the entities of its entity section in walk order,
// and the diagnostics. The layout is documented, field by field, in
// karvel-export.schema.json.
#include <ostream>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

// An indented document, one entity to a line.
void write_json(const Drawing& drawing, std::ostream& out, WriteContext& context);
// The same object on one line, for JSON Lines.
void write_json_line(const Drawing& drawing, std::ostream& out, WriteContext& context);
// The same object's members up to its tables (file, version, header,
// tables), without walking: what the Python module reads its header and
// tables from.
void write_json_head(const Drawing& drawing, std::ostream& out, const WriteContext& context);

}  // namespace karvel::exporter
