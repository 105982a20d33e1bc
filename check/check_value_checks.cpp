/*
 * Turns check values that do not match into findings, those of the whole drawing from one report
 * and those of entity records one by one as the inline record() meets them.
 */
#include "check/check_value_checks.h"

#include <string>

#include "check/entity_checks.h"

namespace karvel::check {
namespace {

Code code_of(CheckValueKind kind) {
  switch (kind) {
    case CheckValueKind::header_crc: return Code::header_crc;
    case CheckValueKind::record_crc: return Code::table_record_crc;
    case CheckValueKind::sentinel: return Code::sentinel;
    case CheckValueKind::trailer: return Code::trailer;
  }
  return Code::trailer;
}

}  // namespace

bool check_check_values(const Drawing& drawing, Findings& findings) {
  const CheckValueReport report = drawing.check_values();
  for (const CheckValue& v : report.mismatches)
    findings.add(code_of(v.kind), Severity::error, v.section, v.offset, v.message, v.expected, v.found);
  // Mismatches beyond those listed have no details to show but still enter the count.
  findings.count_more(report.mismatch_count - report.mismatches.size());
  return report.carried;
}

void EntityRecordChecks::mismatch(const RecordFrame& c, const RecordCheck& r) {
  // Without room for another finding the message is not built at all.
  if (!findings_.has_room()) return findings_.count(Severity::error);
  // The CRC is the record's last two bytes: at 0x22e for a record at 0x200 of size 0x30.
  findings_.add(Code::entity_record_crc, Severity::error, section_of(c), c.offset,
                std::string(entity_type_name(c.type_code)) + " at " + hex(c.offset) + ": its CRC at " +
                    hex(c.offset + c.size - 2) + " does not match",
                hex(r.computed), hex(r.stored));
}

}  // namespace karvel::check
