/*
 * Turns one check result into one line of CSV, and writes the header that names its columns. The
 * header and the line list the columns separately, so a change to one must be made in the same
 * place in the other. Unknown values become empty columns and never drop a comma.
 */
#include "check/csv_report.h"

#include <string>
#include <string_view>

#include <karvel/text.h>

#include "check/file_facts.h"

namespace karvel::check {
namespace {

// A field as CSV writes it: valid UTF-8 (a stray byte as U+FFFD, as the
// JSON output writes it), quoted where it must be.
std::string field(std::string_view text) {
  // Cleaned before the search for special characters, so that quoting works on the text actually
  // written.
  const std::string plain = valid_utf8(text);
  if (plain.find_first_of(",\"\n\r") == std::string::npos) return plain;
  std::string quoted = "\"";
  for (char c : plain) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string first_finding(const CheckResult& r) {
  if (r.findings.kept().empty()) return {};
  const Finding& f = r.findings.kept().front();
  std::string text = code_text(f.code) + " " + section_name(f.section);
  // Offset 0 is a real place, the start of the file; only a negative offset means there is none to
  // give.
  if (f.offset >= 0) text += " at " + hex(f.offset);
  return text + ": " + f.message;
}

}  // namespace

std::string csv_header(bool with_checksum) {
  return std::string("name,size,modified,status,version,puid,mime,finding_count,first_finding") +
         (with_checksum ? ",sha256\n" : "\n");
}

std::string csv_line(const CheckResult& r, bool with_checksum) {
  const Identification& id = r.identification;
  std::string line = field(r.name);
  line += ',';
  if (r.file_size >= 0) line += std::to_string(r.file_size);
  line += ',';
  if (r.modified >= 0) line += utc_time_text(r.modified);
  // The count is total(), while first_finding draws on the kept findings.
  for (const std::string& column : {std::string(status_name(r.status)), field(id.version_text), id.registry_id,
                                    id.mime_type, std::to_string(r.findings.total()), field(first_finding(r))}) {
    line += ',';
    line += column;
  }
  if (with_checksum) {
    line += ',';
    line += r.sha256;
  }
  line += '\n';
  return line;
}

}  // namespace karvel::check
