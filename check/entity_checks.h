#pragma once
// Checks of the records a walk yields, beyond what the walk itself
// notices: the table indices each record holds, the sequences of
// polylines and attributed inserts, and, for the walk of the entity
// section, that its records and jumps cover every byte of the section.
#include <cstdint>
#include <utility>
#include <vector>

#include <karvel/drawing.h>
#include <karvel/sequences.h>

#include "check/finding.h"

namespace karvel::check {

// The indices a record holds against the drawing's tables: its layer and
// linetype, an insert's or a dimension's block, a text's or a shape's
// style.
class IndexChecks {
 public:
  IndexChecks(const Drawing& drawing, Findings& findings);
  void record(const RecordFrame& c) {
    if (c.layer_index >= layers_) out_of_range(c, c.layer_index, layers_, "layer", "layers");
    // By layer and by block have numbers of their own; any other number
    // that names no linetype is out of range.
    if (c.linetype_index != kNoLinetype && !c.linetype_named && c.size > 1)
      out_of_range(c, c.linetype_index, linetypes_, "linetype", "linetypes");
    if (!c.has_fields) return;
    switch (c.type_code) {
      case 4: case 7: case 14: case 15: case 16: case 23: record_kind(c); break;
      default: break;
    }
  }

 private:
  static constexpr std::uint16_t kNoLinetype = 256;  // the index of a record without a linetype field
  // The kinds that name a block or a style.
  void record_kind(const RecordFrame& c);
  // An insert that names a purged block.
  void purged(const RecordFrame& c);
  [[gnu::cold]] void out_of_range(const RecordFrame& c, std::size_t index, std::size_t count, const char* what,
                                  const char* table);
  void check(const RecordFrame& c, std::size_t index, std::size_t count, const char* what, const char* table) {
    if (index >= count) out_of_range(c, index, count, what, table);
  }

  const Drawing& drawing_;
  Findings& findings_;
  std::size_t layers_, linetypes_, blocks_, styles_;
};

// The records of one walk (the entity section, or one block definition)
// in walk order: a polyline's vertices and an attributed insert's
// attributes follow it and end with a sequence end.
class SequenceChecks {
 public:
  explicit SequenceChecks(Findings& findings) : findings_(findings) {}
  void record(const RecordFrame& c) {
    // Most records stand outside any sequence and open none.
    const std::uint8_t t = c.type_code;
    if (!tracker_.sequence_open() && t != 14 && t != 16 && t != 17 && t != 19 && t != 20) {
      if (c.size > 1) previous_ = t;
      return;
    }
    // Most of the rest are the vertices of an open polyline: members,
    // which change nothing of the tracker.
    if (t == 20 && c.has_fields && polyline_open_) {
      previous_ = t;
      return;
    }
    record_in_sequence(c);
  }
  // At the end of the walk; `stopped` when it ended early (the walk's
  // error says why, and an open sequence then is no fault of its own).
  void end(bool stopped);

 private:
  void record_in_sequence(const RecordFrame& c);
  void not_closed(const SequenceOwner& owner, const char* followed_by, std::int64_t at);
  void outside(const RecordFrame& c, const char* belongs_in);

  Findings& findings_;
  // The library's tracker, erased records placed as live: the check is
  // of the file's shape, erased or not.
  SequenceTracker tracker_{true, true};
  Section section_ = Section::entities;  // of the open sequence's owner
  int previous_ = -1;  // type code of the record before, -1 at the start
  // The tracker holds a live polyline open, as the record placed last (the
  // polyline or one of its vertices) left it; false where it may not.
  bool polyline_open_ = false;
};

// The entity section and the extra entity section against the records
// and jumps of the walk: each record starts where the one before it (or
// the jump before it) ends, and the main walk reaches the section's end.
class SectionCoverage {
 public:
  SectionCoverage(const Sections& sections, Findings& findings);
  void record(const RecordFrame& c) {
    // Most records follow the one before in the same section.
    if (c.jump_offset < 0 && c.place == EntityPlace::entities && current_ == Section::entities &&
        c.offset == main_.next && !main_.rewalked) {
      main_.next += c.size;
      return;
    }
    record_elsewhere(c);
  }
  // `extra_from_blocks`: the bytes of the extra section that block walks
  // framed (records and jumps), which count as walked too.
  void end(bool stopped, const std::vector<std::pair<std::int64_t, std::int64_t>>& extra_from_blocks);

 private:
  struct Cursor {
    Section section;
    std::int64_t next;  // where the next record or jump of the section should start
    bool reached = false;
    bool rewalked = false;  // the walk went back over bytes of the section
  };
  Cursor& cursor_of(Section section);
  void record_elsewhere(const RecordFrame& c);
  // A record of `type_code` (-1 for a jump) at `offset`; `jump` is the
  // offset of the jump that led to it, or -1.
  void take(Cursor& cursor, std::int64_t offset, std::int64_t size, int type_code, std::int64_t jump);

  const Sections& sections_;
  Findings& findings_;
  Cursor main_, extra_;
  // The extra section is reached from the entity walk and from block
  // walks in any order: what each framed there (offset, size), tiled at
  // the end.
  std::vector<std::pair<std::int64_t, std::int64_t>> extra_runs_;
  std::int64_t unplaced_jump_bytes_ = 0;
  Section current_ = Section::entities;  // where the record before lies
  Section section_of_jump_ = Section::entities;
};

// The section a record lies in.
Section section_of(const RecordFrame& c);

}  // namespace karvel::check
