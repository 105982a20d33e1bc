#pragma once
// The JSON of the header and the tables.
#include <karvel/drawing.h>

#include "export/json_writer.h"

namespace karvel::exporter {

// The "header" object: every setting, points as arrays, angles in degrees,
// dates as calendar text.
void write_json_header(JsonWriter& w, const Drawing& drawing);
// The "tables" object: layers, linetypes, styles, views, ucs, viewports,
// blocks and the application names of extended data.
void write_json_tables(JsonWriter& w, const Drawing& drawing);

}  // namespace karvel::exporter
