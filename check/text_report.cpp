#include "check/text_report.h"

#include <cinttypes>
#include <string>

namespace karvel::check {
namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void print_text(const CheckResult& r, std::FILE* out) {
  const Identification& id = r.identification;
  std::fprintf(out, "%s: %s", r.name.c_str(), status_name(r.status));
  if (!id.version_text.empty()) {
    std::fprintf(out, " (%s", id.version_text.c_str());
    if (!id.registry_id.empty()) std::fprintf(out, ", %s", id.registry_id.c_str());
    std::fputc(')', out);
  }
  std::fputc('\n', out);

  for (const Finding& f : r.findings.kept()) {
    std::fprintf(out, "  %s %s: %s", severity_name(f.severity), code_text(f.code).c_str(), section_name(f.section));
    if (f.offset >= 0) std::fprintf(out, " at %s", hex(f.offset).c_str());
    std::fprintf(out, ": %s", f.message.c_str());
    if (!f.expected.empty()) std::fprintf(out, " (expected %s, found %s)", f.expected.c_str(), f.found.c_str());
    std::fputc('\n', out);
  }
  const std::uint64_t more = r.findings.total() - r.findings.kept().size();
  if (more > 0) std::fprintf(out, "  and %" PRIu64 " findings more\n", more);
  if (r.status == Status::damaged)
    std::fprintf(out, "  salvaged: %s, %s, %s\n", counted(r.salvaged.entities, "entity", "entities").c_str(),
                 counted(r.salvaged.table_records, "table record", "table records").c_str(),
                 counted(r.salvaged.blocks, "block", "blocks").c_str());
}

}  // namespace karvel::check
