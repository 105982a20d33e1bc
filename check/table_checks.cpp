/*
 * Reports table records that break two rules: a record without a name, and a layer whose linetype
 * index lies outside the linetype table. check_tables runs names over seven tables first, then
 * goes through the layers, so findings come in that order.
 */
#include "check/table_checks.h"

#include <string>
#include <type_traits>

namespace karvel::check {
namespace {

template <class Record>
void names(const std::vector<Record>& records, Section section, Findings& findings) {
  std::size_t n = 0;
  for (const Record& r : records) {
    // Counted before the skips, so the number in the message is the record's place in the table
    // from 1, purged entries included.
    ++n;
    if (!r.name.empty() || r.purged) continue;
    // A shape file's entry is named by its file alone.
    if constexpr (std::is_same_v<Record, TextStyle>) {
      // Inside if constexpr because the other record types need not have this member.
      if (r.is_shape_file) continue;
    }
    findings.add(Code::empty_name, Severity::error, section, r.offset,
                 std::string(section_name(section)) + " record " + std::to_string(n) + " at " + hex(r.offset) +
                     " has no name",
                 "a name", "none");
  }
}

}  // namespace

void check_tables(const Drawing& drawing, Findings& findings) {
  names(drawing.layers(), Section::layer_table, findings);
  names(drawing.linetypes(), Section::linetype_table, findings);
  names(drawing.styles(), Section::style_table, findings);
  names(drawing.views(), Section::view_table, findings);
  names(drawing.ucs(), Section::ucs_table, findings);
  names(drawing.vports(), Section::vport_table, findings);
  names(drawing.blocks(), Section::block_table, findings);
  const std::size_t linetypes = drawing.linetypes().size();
  for (const Layer& layer : drawing.layers()) {
    // With 3 linetypes the indexes 0 to 2 pass, 3 and -1 are reported; with an empty table each
    // layer not purged is.
    if (layer.purged || (layer.linetype_index >= 0 && static_cast<std::size_t>(layer.linetype_index) < linetypes))
      continue;
    findings.add(Code::layer_linetype_out_of_range, Severity::error, Section::layer_table, layer.offset,
                 "layer \"" + drawing.utf8(layer.name) + "\" at " + hex(layer.offset) + ": linetype index " +
                     std::to_string(layer.linetype_index) + " of " + std::to_string(linetypes) + " linetypes",
                 "an index below " + std::to_string(linetypes), std::to_string(layer.linetype_index));
  }
}

}  // namespace karvel::check
