#pragma once
// The JSON of the header and the tables.
#include <karvel/drawing.h>

#include "export/json_output.h"

namespace karvel::exporter {

// The "header" object: every setting, points as arrays, angles in degrees,
// dates as calendar text.
void write_json_header(JsonOutput& w, const Drawing& drawing);
// The "tables" object: layers, linetypes, styles, views, ucs, viewports,
// blocks and the application names of extended data.
void write_json_tables(JsonOutput& w, const Drawing& drawing);

}  // namespace karvel::exporter
