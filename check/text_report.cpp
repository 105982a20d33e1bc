/*
 * Builds the plain text for one checked drawing as a single string, from the result alone: the
 * status, the findings kept, a count of those not kept, and the salvage figures.
 */
#include "check/text_report.h"

#include <string>

#include "batch/name_text.h"

namespace karvel::check {
namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string text_report(const CheckResult& r) {
  using batch::line_text;
  const Identification& id = r.identification;
  std::string text = line_text(r.name) + ": " + status_name(r.status);
  if (!id.version_text.empty()) {
    text += " (" + line_text(id.version_text);
    if (!id.registry_id.empty()) text += ", " + id.registry_id;
    text += ')';
  }
  text += '\n';

  // Appended piece by piece: a report holds up to a thousand findings.
  for (const Finding& f : r.findings.kept()) {
    text += "  ";
    text += severity_name(f.severity);
    text += ' ';
    text += code_text(f.code);
    text += ": ";
    text += section_name(f.section);
    // A negative offset marks a finding without a place, such as the one for header variables.
    if (f.offset >= 0) {
      text += " at ";
      text += hex(f.offset);
    }
    text += ": ";
    text += line_text(f.message);
    // An empty expected drops found as well.
    if (!f.expected.empty()) {
      text += " (expected ";
      text += line_text(f.expected);
      text += ", found ";
      text += line_text(f.found);
      text += ')';
    }
    text += '\n';
  }
  // The difference is unsigned, so total() must not be below the number kept; 1200 findings with
  // 1000 kept give 200 more.
  const std::uint64_t more = r.findings.total() - r.findings.kept().size();
  if (more > 0) text += "  and " + std::to_string(more) + " findings more\n";
  if (r.status == Status::damaged)
    text += "  salvaged: " + counted(r.salvaged.entities, "entity", "entities") + ", " +
            counted(r.salvaged.table_records, "table record", "table records") + ", " +
            counted(r.salvaged.blocks, "block", "blocks") + "\n";
  return text;
}

}  // namespace karvel::check
