#include "check/layout_checks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace karvel::check {
namespace {

// The sentinel before and behind each run, and the trailer with its own
// two, in a drawing with check values.
constexpr std::int64_t kSentinel = 16;
constexpr std::int64_t kTrailer = 138;
// Real AC1006 drawings store level 158 and start their entities at 0x512,
// 12 bytes before the end of the header as the reader takes it.
constexpr std::int64_t kAc1006EntityStart = 0x512;

struct Run {
  const char* name;
  Section section;
  std::int64_t start, end;
  std::int64_t start_field;  // where the directory or the descriptor holds the start
  std::int64_t count_field;  // tables: where the descriptor holds the count; -1 for sections
  std::uint16_t record_size;
};

std::vector<Run> runs_of(const Header& h, const FileLayout& layout) {
  const Sections& s = h.sections;
  std::vector<Run> runs = {{"entity section", Section::entities, s.entity_start, s.entity_end, 0x14, -1, 0}};
  const auto table = [&](const char* name, Section section, const TableDirectoryEntry& t) {
    if (t.descriptor < 0) return;
    runs.push_back({name, section, t.start, t.start + static_cast<std::int64_t>(t.record_count) * t.record_size,
                    t.descriptor + 6, t.descriptor + 2, t.record_size});
  };
  table("block table", Section::block_table, h.block_table);
  table("layer table", Section::layer_table, h.layer_table);
  table("style table", Section::style_table, h.style_table);
  table("linetype table", Section::linetype_table, h.linetype_table);
  table("view table", Section::view_table, h.view_table);
  table("UCS table", Section::ucs_table, h.ucs_table);
  table("viewport table", Section::vport_table, h.vport_table);
  if (h.version == Version::ac1009) {
    table("application table", Section::appid_table, layout.appid_table);
    table("table 9", Section::header, layout.table_9);
    table("table 10", Section::header, layout.table_10);
  }
  runs.push_back({"block section", Section::blocks, s.block_start, s.block_start + s.block_size, 0x1C, -1, 0});
  runs.push_back({"extra entity section", Section::extra_entities, s.extra_start, s.extra_start + s.extra_size, 0x24,
                  -1, 0});
  return runs;
}

// The directory check looks at the seven tables the library reads; the
// three behind them need the same of their records.
void check_more_tables(const FileLayout& layout, Findings& findings) {
  const std::pair<const char*, const TableDirectoryEntry*> more[] = {
      {"application table", &layout.appid_table}, {"table 9", &layout.table_9}, {"table 10", &layout.table_10}};
  for (const auto& [name, t] : more)
    if (t->descriptor >= 0 && t->record_count > 0 && t->record_size == 0)
      findings.add(Code::table_records_empty, Severity::error, Section::header, t->descriptor,
                   std::string(name) + ": " + std::to_string(t->record_count) + " records of 0 bytes",
                   "records of at least 1 byte", "0 bytes");
}

}  // namespace

void check_layout(const Header& h, const FileLayout& layout, std::int64_t file_size, bool check_values,
                  Findings& findings) {
  const std::int64_t frame = check_values ? 2 * kSentinel : 0;
  const std::int64_t first = layout.header_end + frame / 2;
  const std::int64_t entity_start = h.sections.entity_start;
  const bool ac1006_start = h.version == Version::ac1006 && entity_start == kAc1006EntityStart;
  if (entity_start != first && !ac1006_start)
    findings.add(Code::entity_section_start, Severity::error, Section::header, 0x14,
                 "the entity section starts at " + hex(entity_start) + ", the header of an " +
                     version_text(h.version) + " drawing of level " + std::to_string(h.level) + " ends at " +
                     hex(layout.header_end),
                 hex(first), hex(entity_start));

  if (h.version == Version::ac1009) check_more_tables(layout, findings);
  std::vector<Run> runs = runs_of(h, layout);
  // An AC1006 header as stored may end at 0x512 (the reader cannot tell).
  const std::int64_t header_end = h.version == Version::ac1006 ? kAc1006EntityStart : layout.header_end;
  for (const Run& r : runs)
    if (r.start < header_end && r.start_field != 0x14)
      findings.add(Code::start_inside_header, Severity::error, Section::header, r.start_field,
                   "the " + std::string(r.name) + " starts at " + hex(r.start) +
                       (r.start < 0 ? ", before the file" : ", inside the header"),
                   "a start at or behind " + hex(header_end), hex(r.start));
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  // A run that ends before it starts is the directory's finding; the
  // order of the others is where they start.
  std::int64_t end = -1;
  const Run* before = nullptr;
  const Run* counted = nullptr;
  for (const Run& r : runs) {
    if (r.end < r.start || r.start < 0) continue;
    if (before != nullptr) {
      const std::int64_t gap = r.start - (end + frame);
      // A drawing with check values may keep a freed record's room behind
      // a table (real ones do, behind the viewport table).
      const bool freed_room = check_values && before->record_size > 0 && gap % before->record_size == 0;
      if (gap > 0 && !freed_room) {
        // A count made smaller leaves whole records behind its table; any
        // other gap is the start of the run behind it moved.
        const bool records = before->count_field >= 0 && before->record_size > 0 && gap % before->record_size == 0;
        findings.add(Code::bytes_between_runs, Severity::error, Section::header,
                     records ? before->count_field : r.start_field,
                     "bytes " + hex(end + frame / 2) + "-" + hex(r.start - frame / 2) + " between the " + before->name +
                         " and the " + r.name + " belong to neither",
                     "the " + std::string(r.name) + " at " + hex(end + frame), hex(r.start));
      } else if (gap < 0 && (r.start == r.end || before->start == end) && before != counted) {
        // Overlaps of runs that hold bytes are the directory check's. Runs
        // that start where a table does are behind it unless its count
        // grew: then the count is at fault, once.
        const bool count_grew = r.start == before->start && before->count_field >= 0;
        if (count_grew) counted = before;
        findings.add(Code::start_inside_run, Severity::error, Section::header,
                     count_grew ? before->count_field : r.start_field,
                     "the " + std::string(r.name) + " starts at " + hex(r.start) + ", inside the " + before->name +
                         " " + hex(before->start) + "-" + hex(end),
                     hex(end + frame), hex(r.start));
      }
    }
    if (r.end >= end) {
      end = r.end;
      before = &r;
    }
  }
  if (before == nullptr) return;
  const std::int64_t file_end = end + frame / 2 + (check_values ? 2 * kSentinel + kTrailer : 0);
  if (file_end < file_size)
    findings.add(Code::bytes_past_last_run, Severity::error, Section::file, file_end,
                 "bytes " + hex(file_end) + "-" + hex(file_size) + " lie behind the " +
                     (check_values ? std::string("trailer") : "last section or table, the " + std::string(before->name)),
                 "the end of the file at " + hex(file_end), hex(file_size));
  else if (file_end > file_size)
    findings.add(Code::file_ends_early, Severity::error, Section::file, file_size,
                 "the file ends at " + hex(file_size) + ", before the end of the " +
                     (check_values ? std::string("trailer") : std::string(before->name)) + " at " + hex(file_end),
                 hex(file_end), hex(file_size));
}

}  // namespace karvel::check
