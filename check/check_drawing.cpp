#include "check/check_drawing.h"

#include <algorithm>

#include <karvel/drawing.h>

#include "check/block_checks.h"
#include "check/check_value_checks.h"
#include "check/directory_checks.h"
#include "check/file_facts.h"
#include "check/layout_checks.h"
#include "check/record_rules.h"
#include "check/table_checks.h"
#include "check/entity_checks.h"

namespace karvel::check {
namespace {

void check_entities(const Drawing& drawing, bool check_values,
                    const std::vector<std::pair<std::int64_t, std::int64_t>>& extra_from_blocks, CheckResult& result) {
  Findings& findings = result.findings;
  IndexChecks indices(drawing, findings);
  SequenceChecks sequences(findings);
  SectionCoverage coverage(drawing.header().sections, findings);
  EntityRecordChecks records(drawing, findings);
  RecordRules rules(check_values, findings);
  Error error;
  for (const RecordFrame& c : drawing.record_frames(error)) {
    ++result.salvaged.entities;
    indices.record(c);
    sequences.record(c);
    coverage.record(c);
    records.record(c);
    rules.record(c);
  }
  sequences.end(static_cast<bool>(error));
  coverage.end(static_cast<bool>(error), extra_from_blocks);
  if (error) findings.add_entity_walk_stop(error);
}

// Returns what the block walks framed of the extra section.
std::vector<std::pair<std::int64_t, std::int64_t>> check_blocks(const Drawing& drawing, bool check_values,
                                                                CheckResult& result) {
  IndexChecks indices(drawing, result.findings);
  EntityRecordChecks records(drawing, result.findings);
  RecordRules rules(check_values, result.findings);
  BlockWalkChecks checks{indices, records, rules, {}, {}, {}};
  for (const Block& block : drawing.blocks()) {
    // A purged entry's definition is no longer part of the drawing.
    if (block.purged) continue;
    if (check_block_definition(drawing, block, checks, result.findings)) ++result.salvaged.blocks;
  }
  check_block_cycles(drawing, checks, result.findings);
  check_block_coverage(drawing, checks, result.findings);
  return std::move(checks.extra);
}

// What the library met while opening and walking, unless a check of this
// program reports the same fault (same section and offset) with what it
// expected, or the walk's error stands for it already.
void add_library_warnings(const Drawing& drawing, Findings& findings) {
  const std::vector<Finding> own = findings.kept();
  for (const Warning& w : drawing.warnings()) {
    const bool reported = std::any_of(own.begin(), own.end(), [&](const Finding& f) {
      return f.section == w.section && f.offset == w.offset && (!f.expected.empty() || f.message == w.message);
    });
    // The library's messages quote names as the drawing's bytes.
    if (!reported) findings.add(Code::library_warning, w.severity, w.section, w.offset, drawing.utf8(w.message));
  }
  // Warnings beyond those the library keeps are only counted.
  findings.count_more(drawing.warning_count() - drawing.warnings().size());
}

CheckResult opened(Expected<Drawing> drawing, const std::string& name) {
  CheckResult result;
  result.name = name;
  if (!drawing) {
    const Error& e = drawing.error();
    result.identification = identify(e);
    result.status = e.kind == ErrorKind::unknown_version ? Status::unsupported
                    : e.kind == ErrorKind::not_a_drawing ? Status::not_a_drawing
                                                         : Status::unreadable;
    result.findings.add(open_error_code(e.kind), Severity::error, e.section, e.offset,
                        std::string(error_kind_name(e.kind)) + (e.message.empty() ? "" : ": " + e.message));
    return result;
  }
  const Drawing& d = *drawing;
  result.opened = true;
  result.identification = identify(d.header().version);
  result.file_size = d.file_size();
  result.salvaged.table_records = d.layers().size() + d.linetypes().size() + d.styles().size() + d.views().size() +
                                  d.ucs().size() + d.vports().size() + d.blocks().size();
  check_directory(d.header(), d.file_size(), result.findings);
  const bool check_values = check_check_values(d, result.findings);
  check_layout(d.header(), d.layout(), d.file_size(), check_values, result.findings);
  check_finite_values(d, result.findings);
  check_tables(d, result.findings);
  // The blocks first: what their walks frame of the extra section counts
  // in its coverage.
  const auto extra_from_blocks = check_blocks(d, check_values, result);
  check_entities(d, check_values, extra_from_blocks, result);
  add_library_warnings(d, result.findings);
  result.findings.sort_by_offset();
  result.status = result.findings.empty() ? Status::valid : Status::damaged;
  return result;
}

}  // namespace

CheckResult check_drawing(const std::string& path, CodePage code_page) {
  CheckResult result = opened(Drawing::open(path, OpenOptions{code_page}), path);
  // What the file system says of every file; an opened drawing's size is
  // the bytes read (a pipe's included).
  const FileFacts facts = file_facts(path);
  if (!result.opened) result.file_size = facts.size;
  result.modified = facts.modified;
  return result;
}

CheckResult check_drawing(std::span<const std::uint8_t> bytes, const FileFacts& facts, const std::string& path,
                          CodePage code_page) {
  CheckResult result = opened(Drawing::open_borrowed(bytes, path, OpenOptions{code_page}), path);
  if (!result.opened) result.file_size = facts.size;
  result.modified = facts.modified;
  return result;
}

CheckResult check_drawing(std::span<const std::uint8_t> bytes, const std::string& name, CodePage code_page) {
  CheckResult result = opened(Drawing::open(bytes, name, OpenOptions{code_page}), name);
  result.file_size = static_cast<std::int64_t>(bytes.size());
  return result;
}

}  // namespace karvel::check
