#include "check/directory_checks.h"

#include <string>
#include <vector>

namespace karvel::check {
namespace {

// Offsets of the section directory's fields, the same in every version.
constexpr std::int64_t kEntityStartField = 0x14, kEntityEndField = 0x18;
constexpr std::int64_t kBlockStartField = 0x1C, kBlockSizeField = 0x20;
constexpr std::int64_t kExtraStartField = 0x24, kExtraSizeField = 0x28;
// Every header begins with this fixed block (version text, prefix,
// section directory and the first five table entries); no section or
// table can start inside it.
constexpr std::int64_t kFixedBlockEnd = 0x5E;

// One run of bytes the directory names: a section or a table.
struct Extent {
  const char* name;  // "entity section", "layer table"
  Section section;   // where a finding about it goes
  std::int64_t start = 0, end = 0;
  // Tables: the records, so that findings name the record at fault.
  std::uint16_t record_size = 0;
  std::uint32_t record_count = 0;
  // Sections: the directory fields of their start and of their end (or size).
  std::int64_t start_field = -1, end_field = -1;
  // Tables: where the descriptor lies in the header.
  std::int64_t descriptor = -1;

  bool is_table() const { return start_field < 0; }
  bool empty() const { return end <= start; }
  // The record of a table that holds `offset`.
  std::int64_t record_index_at(std::int64_t offset) const { return (offset - start) / record_size; }
  std::int64_t record_offset(std::int64_t index) const { return start + index * record_size; }
};

Extent section_extent(const char* name, std::int64_t start, std::int64_t end, std::int64_t start_field,
                      std::int64_t end_field) {
  Extent e{name, Section::header, start, end};
  e.start_field = start_field;
  e.end_field = end_field;
  return e;
}

Extent table_extent(const char* name, Section section, const TableDirectoryEntry& t) {
  Extent e{name, section, t.start, t.start + static_cast<std::int64_t>(t.record_count) * t.record_size};
  e.record_size = t.record_size;
  e.descriptor = t.descriptor;
  e.record_count = t.record_count;
  return e;
}

std::vector<Extent> extents(const Header& h) {
  const Sections& s = h.sections;
  std::vector<Extent> all = {
      section_extent("entity section", s.entity_start, s.entity_end, kEntityStartField, kEntityEndField),
      section_extent("block section", s.block_start, s.block_start + s.block_size, kBlockStartField,
                     kBlockSizeField),
      section_extent("extra entity section", s.extra_start, s.extra_start + s.extra_size, kExtraStartField,
                     kExtraSizeField),
      table_extent("block table", Section::block_table, h.block_table),
      table_extent("layer table", Section::layer_table, h.layer_table),
      table_extent("style table", Section::style_table, h.style_table),
      table_extent("linetype table", Section::linetype_table, h.linetype_table),
      table_extent("view table", Section::view_table, h.view_table),
  };
  // The UCS and viewport tables exist from AC1006 on.
  if (h.version >= Version::ac1006) {
    all.push_back(table_extent("UCS table", Section::ucs_table, h.ucs_table));
    all.push_back(table_extent("viewport table", Section::vport_table, h.vport_table));
  }
  return all;
}

std::string records(std::uint32_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string range(std::int64_t start, std::int64_t end) { return hex(start) + "-" + hex(end); }

std::string size_text(std::int64_t file_size) { return " (size " + hex(file_size) + ")"; }

void check_inside_file(const Extent& e, std::int64_t file_size, Findings& findings) {
  if (!e.is_table()) {
    if (e.end < e.start) {
      findings.add(Code::section_ends_before_start, Severity::error, e.section, e.end_field,
                   std::string(e.name) + " end " + hex(e.end) + " before its start " + hex(e.start),
                   "an end at or after " + hex(e.start), hex(e.end));
    } else if (e.empty()) {
    } else if (e.start < kFixedBlockEnd || e.start >= file_size) {
      findings.add(Code::section_outside_file, Severity::error, e.section, e.start_field,
                   std::string(e.name) + " starts at " + hex(e.start) + ", outside the file" + size_text(file_size),
                   "a start from " + hex(kFixedBlockEnd) + " to " + hex(file_size - 1), hex(e.start));
    } else if (e.end > file_size) {
      findings.add(Code::section_past_file_end, Severity::error, e.section, e.end_field,
                   std::string(e.name) + " " + range(e.start, e.end) + " runs past the end of the file" +
                       size_text(file_size),
                   "an end at or before " + hex(file_size), hex(e.end));
    }
    return;
  }
  if (e.record_count == 0) return;
  if (e.record_size == 0) {
    // The descriptor's record size is at fault.
    findings.add(Code::table_records_empty, Severity::error, Section::header, e.descriptor,
                 std::string(e.name) + ": " + records(e.record_count) + " of 0 bytes",
                 "records of at least 1 byte", "0 bytes");
    return;
  }
  if (e.start < kFixedBlockEnd || e.start >= file_size) {
    // The descriptor's start is at fault.
    findings.add(Code::table_outside_file, Severity::error, Section::header, e.descriptor + 6,
                 std::string(e.name) + ": " + records(e.record_count) + " from " + hex(e.start) + ", outside the file" + size_text(file_size),
                 "a start from " + hex(kFixedBlockEnd) + " to " + hex(file_size - 1), hex(e.start));
  } else if (e.end > file_size) {
    const std::int64_t fit = e.record_index_at(file_size);  // records wholly inside the file
    findings.add(Code::table_past_file_end, Severity::error, e.section, e.record_offset(fit),
                 "record " + std::to_string(fit + 1) + " at " + hex(e.record_offset(fit)) +
                     " runs past the end of the file" + size_text(file_size),
                 "at most " + records(static_cast<std::uint32_t>(fit)), records(e.record_count));
  }
}

// `a` starts no later than `b` and runs into it.
void report_overlap(const Extent& a, const Extent& b, Findings& findings) {
  const std::string into = " runs into the " + std::string(b.name) + " at " + hex(b.start);
  if (a.is_table()) {
    const std::int64_t first = a.record_index_at(b.start);
    // The descriptor's count is at fault (its table keeps its start).
    findings.add(Code::runs_overlap, Severity::error, Section::header, a.descriptor + 2,
                 std::string(a.name) + ": record " + std::to_string(first + 1) + " at " + hex(a.record_offset(first)) +
                     into,
                 "at most " + records(static_cast<std::uint32_t>(first)), records(a.record_count));
  } else {
    findings.add(Code::runs_overlap, Severity::error, a.section, a.end_field, std::string(a.name) + " " + range(a.start, a.end) + into,
                 "an end at or before " + hex(b.start), hex(a.end));
  }
}

bool usable(const Extent& e, std::int64_t file_size) {
  return !e.empty() && e.start >= kFixedBlockEnd && e.start < file_size && (!e.is_table() || e.record_size > 0);
}

}  // namespace

void check_directory(const Header& header, std::int64_t file_size, Findings& findings) {
  const std::vector<Extent> all = extents(header);
  for (const Extent& e : all) check_inside_file(e, file_size, findings);
  // Overlaps, each pair once, reported on the one that starts first (on
  // the first in directory order when both start at the same byte).
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const Extent& a = all[i];
      const Extent& b = all[j];
      if (!usable(a, file_size) || !usable(b, file_size)) continue;
      if (a.start <= b.start && b.start < a.end)
        report_overlap(a, b, findings);
      else if (b.start < a.start && a.start < b.end)
        report_overlap(b, a, findings);
    }
  }
}

}  // namespace karvel::check
