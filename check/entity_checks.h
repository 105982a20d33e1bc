#pragma once
// Checks of the records a walk yields, beyond what the walk itself
// notices: the table indices each record holds, the sequences of
// polylines and attributed inserts, and, for the walk of the entity
// section, that its records and jumps cover every byte of the section.
#include <cstdint>

#include <karvel/drawing.h>

#include "check/finding.h"

namespace karvel::check {

// The indices a record holds against the drawing's tables: its layer and
// linetype, an insert's or a dimension's block, a text's or a shape's
// style.
// `c` is common(entity), taken once per record by the caller.
void check_indices(const Drawing& drawing, const Entity& entity, const EntityCommon& c, Findings& findings);

// The records of one walk (the entity section, or one block definition)
// in walk order: a polyline's vertices and an attributed insert's
// attributes follow it and end with a sequence end.
class SequenceChecks {
 public:
  explicit SequenceChecks(Findings& findings) : findings_(findings) {}
  void record(const Entity& entity, const EntityCommon& c);
  // At the end of the walk; `stopped` when it ended early (the walk's
  // error says why, and an open sequence then is no fault of its own).
  void end(bool stopped);

 private:
  enum class Open : std::uint8_t { none, polyline, insert };
  void not_closed(const char* followed_by, std::int64_t at);
  void outside(const EntityCommon& c, const char* belongs_in);

  Findings& findings_;
  Open open_ = Open::none;
  std::int64_t opened_at_ = -1;
  Section section_ = Section::entities;
  int previous_ = -1;  // type code of the record before, -1 at the start
};

// The entity section and the extra entity section against the records
// and jumps of the walk: each record starts where the one before it (or
// the jump before it) ends, and the main walk reaches the section's end.
class SectionCoverage {
 public:
  SectionCoverage(const Sections& sections, Findings& findings);
  void record(const EntityCommon& c);
  void end(bool stopped);

 private:
  struct Cursor {
    Section section;
    std::int64_t next;  // where the next record or jump of the section should start
    bool reached = false;
    bool rewalked = false;  // the walk went back over bytes of the section
  };
  Cursor& cursor_of(Section section);
  // A record of `type_code` (-1 for a jump) at `offset`; `jump` is the
  // offset of the jump that led to it, or -1.
  void take(Cursor& cursor, std::int64_t offset, std::int64_t size, int type_code, std::int64_t jump);

  const Sections& sections_;
  Findings& findings_;
  Cursor main_, extra_;
  Section current_ = Section::entities;  // where the record before lies
  Section section_of_jump_ = Section::entities;
};

// The section a record lies in.
Section section_of(const EntityCommon& c);

}  // namespace karvel::check
