#include "export/drawing_checks.h"

#include <optional>
#include <string>

#include "batch/number_text.h"

namespace karvel::exporter {

namespace {

std::string hex(std::int64_t value) {
  char text[batch::kNumberTextSize];
  return "0x" + std::string(text, batch::write_hex(text, static_cast<std::uint64_t>(value)));
}

void check_extent(const char* name, std::int64_t start, std::int64_t size, std::int64_t file_size,
                  ExportNotes& notes) {
  if (size <= 0 || start < 0 || start + size <= file_size) return;
  notes.add(Severity::warning, Section::header, start,
            std::string("the directory places the ") + name + " at " + hex(start) + " to " + hex(start + size) +
                ", past the end of the file (" + hex(file_size) + ")");
}

}  // namespace

void note_section_extents(const Drawing& drawing, ExportNotes& notes) {
  const Sections& s = drawing.header().sections;
  check_extent("block section", s.block_start, s.block_size, drawing.file_size(), notes);
  check_extent("extra entity section", s.extra_start, s.extra_size, drawing.file_size(), notes);
}

void note_walk_stop(const Drawing& drawing, ExportNotes& notes, WriteContext& context, const Error& error) {
  if (!error) return;
  context.walk_ended(error);
  // The library lists a stop as the last warning of its walk, unless its
  // list is full.
  // Only the last is looked at: a copy of every warning for each walk that
  // stopped costs the square of a damaged drawing's blocks.
  const std::optional<Warning> last = drawing.last_warning();
  const bool listed = last && last->severity == Severity::error && last->offset == error.offset &&
                      last->message == error.message;
  if (!listed) notes.add(Severity::error, error.section, error.offset, "the walk stopped early: " + error.message);
}

}  // namespace karvel::exporter
