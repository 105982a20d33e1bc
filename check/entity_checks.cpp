#include "check/entity_checks.h"

#include <algorithm>
#include <string>
#include <variant>

namespace karvel::check {
namespace {

// The length of a jump record as the drafting program writes it (every
// real one is 8 bytes).
constexpr std::int64_t kJumpLength = 8;

std::string at(const RecordFrame& c) { return std::string(entity_type_name(c.type_code)) + " at " + hex(c.offset); }

// One-byte records carry no fields: they stand for nothing in a sequence.
bool carries_fields(const RecordFrame& c) { return c.size > 1 || c.has_fields; }

}  // namespace

Section section_of(const RecordFrame& c) {
  switch (c.place) {
    case EntityPlace::entities: return Section::entities;
    case EntityPlace::extra_entities: return Section::extra_entities;
    case EntityPlace::block: return Section::blocks;
  }
  return Section::entities;
}

// Indices.

IndexChecks::IndexChecks(const Drawing& drawing, Findings& findings)
    : drawing_(drawing),
      findings_(findings),
      layers_(drawing.layers().size()),
      linetypes_(drawing.linetypes().size()),
      blocks_(drawing.blocks().size()),
      styles_(drawing.styles().size()) {}

void IndexChecks::out_of_range(const RecordFrame& c, std::size_t index, std::size_t count, const char* what,
                               const char* table) {
  // A one-byte record keeps no fields of its own.
  if (c.size <= 1) return;
  if (!findings_.has_room()) return findings_.count(Severity::error);
  findings_.add(Code::index_out_of_range, Severity::error, section_of(c), c.offset,
                at(c) + ": " + what + " index " + std::to_string(index) + " of " + std::to_string(count) + " " + table,
                "an index below " + std::to_string(count), std::to_string(index));
}

void IndexChecks::record_kind(const RecordFrame& c) {
  switch (static_cast<EntityType>(c.type_code)) {
    case EntityType::insert:
      check(c, c.block_index, blocks_, "block", "blocks");
      purged(c);
      break;
    case EntityType::dimension: check(c, c.block_index, blocks_, "block", "blocks"); break;
    default: check(c, c.style_index, styles_, "style", "styles"); break;
  }
}

void IndexChecks::purged(const RecordFrame& c) {
  const Block* b = drawing_.block(c.block_index);
  if (b == nullptr || !b->purged) return;
  if (!findings_.has_room()) return findings_.count(Severity::warning);
  findings_.add(Code::purged_block_in_use, Severity::warning, section_of(c), c.offset,
                at(c) + " names block \"" + b->name + "\", which is purged", "a block in use", "a purged block");
}

// Sequences.

void SequenceChecks::not_closed(const SequenceOwner& owner, const char* followed_by, std::int64_t offset) {
  if (!findings_.has_room()) return findings_.count(Severity::error);
  const bool polyline = owner.type == EntityType::polyline;
  std::string found = followed_by;
  if (offset >= 0) found += " at " + hex(offset);
  findings_.add(Code::sequence_not_closed, Severity::error, section_, owner.offset,
                std::string(polyline ? "POLYLINE" : "INSERT") + " at " + hex(owner.offset) + ": its " +
                    (polyline ? "vertices" : "attributes") + " end without a SEQEND (" + found + " follows)",
                "SEQEND", found);
}

void SequenceChecks::outside(const RecordFrame& c, const char* belongs_in) {
  if (!findings_.has_room()) return findings_.count(Severity::error);
  const std::string found =
      previous_ < 0 ? std::string("the start of the walk") : std::string(entity_type_name(static_cast<std::uint8_t>(previous_)));
  findings_.add(Code::outside_sequence, Severity::error, section_of(c), c.offset,
                at(c) + " outside " + belongs_in + " (it follows " + found + ")", belongs_in,
                std::string(entity_type_name(c.type_code)) + " after " + found);
}

void SequenceChecks::record_in_sequence(const RecordFrame& c) {
  // One-byte records stand between the records of a sequence without
  // ending it.
  if (!carries_fields(c)) return;
  const SequencePlace place = tracker_.place(c);
  if (place.ended) not_closed(*place.ended, entity_type_name(c.type_code), c.offset);
  switch (place.stray) {
    case StrayKind::vertex_outside_polyline: outside(c, "a polyline's sequence"); break;
    case StrayKind::attribute_outside_insert: outside(c, "an insert's sequence"); break;
    case StrayKind::ends_no_sequence: outside(c, "a sequence"); break;
    case StrayKind::outside_block_definition:
    case StrayKind::none: break;
  }
  if (place.step == SequenceStep::open) section_ = section_of(c);
  polyline_open_ = (place.step == SequenceStep::open && c.type_code == 19) ||
                   (place.step == SequenceStep::member && c.type_code == 20);
  previous_ = c.type_code;
}

void SequenceChecks::end(bool stopped) {
  const std::optional<SequenceOwner> open = tracker_.finish();
  if (open && !stopped) not_closed(*open, "the end of the walk", -1);
}

// Coverage.

SectionCoverage::SectionCoverage(const Sections& sections, Findings& findings)
    : sections_(sections),
      findings_(findings),
      main_{Section::entities, sections.entity_start},
      extra_{Section::extra_entities, sections.extra_start} {}

SectionCoverage::Cursor& SectionCoverage::cursor_of(Section section) {
  return section == Section::extra_entities ? extra_ : main_;
}

void SectionCoverage::take(Cursor& cursor, std::int64_t offset, std::int64_t size, int type_code,
                           std::int64_t jump) {
  cursor.reached = true;
  if (&cursor == &extra_) {
    extra_runs_.emplace_back(offset, size);
    return;
  }
  if (cursor.rewalked) return;
  if (offset == cursor.next) [[likely]] {
    cursor.next = offset + size;
    return;
  }
  const std::int64_t expected = cursor.next;
  cursor.next = std::max(cursor.next, offset + size);
  // The walk has gone back over bytes it walked: the cursor tells nothing
  // more about this section.
  const bool behind = offset < expected;
  if (behind) cursor.rewalked = true;
  if (!findings_.has_room()) return findings_.count(behind ? Severity::error : Severity::warning);
  const char* what = type_code < 0 ? "jump" : entity_type_name(static_cast<std::uint8_t>(type_code));
  const std::string name = std::string(what) + " at " + hex(offset);
  if (!behind) {
    findings_.add(Code::bytes_not_walked, Severity::warning, cursor.section, expected,
                  "bytes " + hex(expected) + "-" + hex(offset) + " before the " + name + " are not walked",
                  "a record at " + hex(expected), "the next at " + hex(offset));
  } else if (jump >= 0) {
    findings_.add(Code::jump_leads_back, Severity::error, section_of_jump_, jump,
                  "the jump at " + hex(jump) + " leads back to the " + name + ", walked before",
                  "a target at " + hex(expected) + " or beyond", hex(offset));
  } else {
    findings_.add(Code::record_inside_walked_bytes, Severity::error, cursor.section, offset,
                  name + " starts inside the bytes walked before it, which end at " + hex(expected),
                  "a record at " + hex(expected), hex(offset));
  }
}

void SectionCoverage::record_elsewhere(const RecordFrame& c) {
  // A jump lies where the record before it ended, in that record's section.
  if (c.jump_offset >= 0) {
    section_of_jump_ = current_;
    // A chain that left the section and came back to the byte behind its
    // first jump (a detour of a jump back alone): only that jump lies
    // here; the others lie in the section it led to, where the walk yields
    // no record to place them by.
    const std::int64_t here = c.offset - c.jump_offset;
    if (section_of(c) == current_ && here > 0 && here < c.jump_bytes) {
      take(cursor_of(current_), c.jump_offset, here, -1, -1);
      unplaced_jump_bytes_ += c.jump_bytes - here;
    } else if (section_of(c) != current_ && c.jump_bytes > kJumpLength) {
      // A chain into another section: its first jump here, of the length
      // every real jump has, the others where it led.
      take(cursor_of(current_), c.jump_offset, kJumpLength, -1, -1);
      unplaced_jump_bytes_ += c.jump_bytes - kJumpLength;
    } else {
      take(cursor_of(current_), c.jump_offset, c.jump_bytes, -1, -1);
    }
  }
  current_ = section_of(c);
  take(cursor_of(current_), c.offset, c.size, c.type_code, c.jump_offset);
}

void SectionCoverage::end(bool stopped, const std::vector<std::pair<std::int64_t, std::int64_t>>& extra_from_blocks) {
  // A section that ends before it starts is the directory's finding.
  if (stopped || sections_.entity_end < sections_.entity_start) return;
  const std::int64_t end = sections_.entity_end;
  if (main_.rewalked) {
  } else if (main_.next < end)
    findings_.add(Code::walk_ends_before_section_end, Severity::warning, Section::entities, main_.next,
                  "the walk ends at " + hex(main_.next) + ", before the section's end " + hex(end),
                  "records up to " + hex(end), "records up to " + hex(main_.next));
  else if (main_.next > end)
    findings_.add(Code::record_past_section_end, Severity::error, Section::entities, main_.next,
                  "the last record ends at " + hex(main_.next) + ", past the section's end " + hex(end),
                  "records up to " + hex(end), "records up to " + hex(main_.next));
  const std::int64_t extra_end = sections_.extra_start + sections_.extra_size;
  std::vector<std::pair<std::int64_t, std::int64_t>> runs = extra_runs_;
  runs.insert(runs.end(), extra_from_blocks.begin(), extra_from_blocks.end());
  // Jumps that the walk placed nowhere may fill gaps as large as they.
  std::int64_t unplaced = unplaced_jump_bytes_;
  if (runs.empty()) {
    if (sections_.extra_size > 0 && unplaced < sections_.extra_size)
      findings_.add(Code::extra_section_not_reached, Severity::warning, Section::extra_entities, sections_.extra_start,
                    "no jump leads into the section's " + std::to_string(sections_.extra_size) + " bytes",
                    "records up to " + hex(extra_end), "no record");
    return;
  }
  std::sort(runs.begin(), runs.end());
  std::int64_t next = sections_.extra_start;
  for (const auto& [offset, size] : runs) {
    // Bytes framed twice (a definition walked for two entries, a detour
    // the walk took again) are the walks' own findings.
    if (offset > next && offset - next <= unplaced) {
      unplaced -= offset - next;
    } else if (offset > next)
      findings_.add(Code::bytes_not_walked, Severity::warning, Section::extra_entities, next,
                    "bytes " + hex(next) + "-" + hex(offset) + " before the record at " + hex(offset) +
                        " are not walked",
                    "a record at " + hex(next), "the next at " + hex(offset));
    next = std::max(next, offset + size);
  }
  if (next < extra_end && extra_end - next <= unplaced) next = extra_end;
  if (next != extra_end)
    findings_.add(Code::extra_section_end_differs, Severity::warning, Section::extra_entities, next,
                  "the records reached end at " + hex(next) + ", the section ends at " + hex(extra_end),
                  "records up to " + hex(extra_end), "records up to " + hex(next));
}

}  // namespace karvel::check
