#pragma once
// A drawing as JSON: its file, version, header, tables, block definitions
// with their entities, the entities of its entity section in walk order,
// and the diagnostics. The layout is documented, field by field, in
// karvel-export.schema.json.
#include <ostream>
#include <string>

#include <karvel/drawing.h>

#include "export/write_context.h"

namespace karvel::exporter {

// An indented document, one entity to a line.
void write_json(const Drawing& drawing, std::ostream& out, WriteContext& context);
// The same object on one line, for JSON Lines.
void write_json_line(const Drawing& drawing, std::ostream& out, WriteContext& context);
// Records for databases (JSON Lines, a line each): the drawing (file,
// version, header, tables), then each entity of the blocks and of the
// entity section naming its file and block (children their owner's
// offset), then the drawing's status (what was skipped, the diagnostics,
// whether it is complete).
void write_json_records(const Drawing& drawing, std::ostream& out, WriteContext& context);
// The line of a drawing that could not be read: its file and the error.
void write_json_record_failure(const std::string& file, const std::string& error, std::ostream& out);
// The same object's members up to its tables (file, version, header,
// tables), without walking: what the Python module reads its header and
// tables from.
void write_json_head(const Drawing& drawing, std::ostream& out, const WriteContext& context);

}  // namespace karvel::exporter
