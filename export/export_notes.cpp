/*
 * Builds the warnings kept for the output's diagnostics.
 */
#include "export/export_notes.h"

#include <cmath>

namespace karvel::exporter {

void ExportNotes::add(Severity severity, Section section, std::int64_t offset, std::string message) {
  notes_.add(Warning{severity, section, offset, std::move(message)});
}

// Expects a NaN or an infinity: NaN is tested first because it fails `value > 0` and would read as
// -infinity. The place is the last one given to set_place().
void ExportNotes::non_finite(std::string_view field, double value) {
  const char* what = std::isnan(value) ? "NaN" : (value > 0 ? "infinity" : "-infinity");
  add(Severity::warning, section_, offset_,
      std::string(field) + " holds " + what + ", which the output cannot hold: written as " +
          "null (JSON) or 0 (DXF)");
}

}  // namespace karvel::exporter
