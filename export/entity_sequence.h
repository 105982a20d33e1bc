#pragma once
// Where each record of a walk goes in the output. A polyline owns the
// vertices that follow it and an insert the attributes that follow it,
// up to their sequence end; both writers nest them so. A damaged or odd
// walk breaks that shape (a vertex with no polyline before it, a
// sequence that never ends), and the writers must still make a
// well-formed file: this class decides, once for both, what is written,
// nested, closed or left out, and notes every departure.
#include <cstdint>

#include <karvel/diagnostics.h>
#include <karvel/entities.h>

#include "export/export_notes.h"

namespace karvel::exporter {

enum class Step : std::uint8_t {
  write,    // a record of its own
  open,     // a polyline or an insert with attributes: its children follow
  child,    // a vertex of the open polyline, an attribute of the open insert
  close,    // the sequence end of the open sequence
  frame,    // the block begin or block end of a block walk
  skip,     // nothing to write: deleted, or a record without fields
  drop,     // out of place: left out, with a note
};

struct Placement {
  bool close_first = false;  // the open sequence ends before this record (no sequence end came)
  Step step = Step::write;
};

class EntitySequence {
 public:
  // `block_walk`: block begins and ends frame the walk rather than being
  // out of place.
  EntitySequence(ExportNotes& notes, bool block_walk) : notes_(notes), block_walk_(block_walk) {}

  Placement place(EntityRef entity);
  // At the end of the walk: true when a sequence is still open, which the
  // writer closes.
  bool finish();

  std::uint64_t deleted() const { return deleted_; }
  std::uint64_t without_fields() const { return without_fields_; }
  std::uint64_t dropped() const { return dropped_; }

 private:
  enum class Open : std::uint8_t { none, polyline, insert, deleted_polyline, deleted_insert };
  // Ends the open sequence before a record that does not belong to it.
  void end_open(Placement& placement, const EntityCommon& next);
  Placement drop(const EntityCommon& entity, const char* what);

  ExportNotes& notes_;
  bool block_walk_;
  Open open_ = Open::none;
  std::int64_t open_offset_ = 0;
  std::uint64_t deleted_ = 0, without_fields_ = 0, dropped_ = 0;
};

}  // namespace karvel::exporter
