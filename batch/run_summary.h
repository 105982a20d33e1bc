#pragma once
// One summary for a run, the same in text and in JSON: the drawings, then
// a count for each outcome, in the order the program gives them, and the
// bytes read. Both programs name the same things the same way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvel::batch {

struct SummaryCount {
  std::string_view name;  // "valid", "written", ...
  std::uint64_t value = 0;
};

struct RunSummary {
  std::uint64_t drawings = 0;
  std::vector<SummaryCount> counts;
  // karvel-export's: the records taken from the walks, and its output.
  std::uint64_t entities = 0;
  bool has_entities = false;
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_written = 0;
  bool has_bytes_written = false;
};

// "850 KB", "12.3 MB", "1.20 GB": a size as the summary and the progress
// line show it.
std::string size_text(double bytes);

// "karvel-check: 329 drawings: 320 valid, 5 damaged, 4 unreadable, 0
// unsupported; 12.3 MB read in 1.2 s\n" (for karvel-export "...; 81234
// entities, 12.3 MB read, 40.1 MB written in 1.2 s\n").
std::string summary_text(std::string_view program, const RunSummary& summary, double seconds);
// The members of the JSON summary, without braces:
// "drawings":329,"valid":320,...,"entities":81234,"bytes_read":12345678,
// "bytes_written":40123456.
std::string summary_json_members(const RunSummary& summary);
// The summary as a document of its own (--summary FILE):
// {"program":"karvel-check","version":"1.4","drawings":...}\n
std::string summary_json(std::string_view program, const RunSummary& summary);

}  // namespace karvel::batch
