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

  for (const Finding& f : r.findings.kept()) {
    text += std::string("  ") + severity_name(f.severity) + " " + code_text(f.code) + ": " + section_name(f.section);
    if (f.offset >= 0) text += " at " + hex(f.offset);
    text += ": " + line_text(f.message);
    if (!f.expected.empty()) text += " (expected " + line_text(f.expected) + ", found " + line_text(f.found) + ")";
    text += '\n';
  }
  const std::uint64_t more = r.findings.total() - r.findings.kept().size();
  if (more > 0) text += "  and " + std::to_string(more) + " findings more\n";
  if (r.status == Status::damaged)
    text += "  salvaged: " + counted(r.salvaged.entities, "entity", "entities") + ", " +
            counted(r.salvaged.table_records, "table record", "table records") + ", " +
            counted(r.salvaged.blocks, "block", "blocks") + "\n";
  return text;
}

}  // namespace karvel::check
