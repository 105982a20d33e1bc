#pragma once
// Where each record of a walk goes in the output. A polyline owns the
// vertices that follow it and an insert the attributes that follow it,
// up to their sequence end; both writers nest them so. A damaged or odd
// walk breaks that shape (a vertex with no polyline before it, a
// sequence that never ends), and the writers must still make a
// well-formed file: the library's SequenceTracker (<karvel/sequences.h>)
// says what each record is, and this class turns that, once for both
// writers, into what is written, nested, closed or left out, and notes
// every departure.
//
// Erased records never change the structure (the tracker's rule). An
// attribute definition inside a sequence (which the drafting program
// writes there at times) is held and handed back when the sequence
// closes, to be written after it.
#include <cstdint>
#include <string>
#include <vector>

#include <karvel/diagnostics.h>
#include <karvel/entities.h>
#include <karvel/sequences.h>

#include "export/export_notes.h"

namespace karvel::exporter {

enum class Step : std::uint8_t {
  write,    // a record of its own
  open,     // a polyline or an insert with attributes: its children follow
  child,    // a vertex of the open polyline, an attribute of the open insert
  close,    // the sequence end of the open sequence
  frame,    // the block begin or block end of a block walk
  skip,     // nothing to write: deleted, or a record without fields
  held,     // kept by the sequence until it closes (see deferred())
  orphan,   // a vertex, an attribute, a block begin or end out of place:
            // JSON writes it at the top level, marked; DXF cannot hold it
  drop,     // nothing to write either way (a sequence end that ends none)
};

struct Placement {
  bool close_first = false;  // the open sequence ends before this record (no sequence end came)
  Step step = Step::write;
};

class EntitySequence {
 public:
  // At most this many records are held inside one sequence; beyond, the
  // sequence is taken for unended.
  static constexpr std::size_t kMaxHeld = SequenceTracker::kMaxInside;

  // `block_walk`: block begins and ends frame the walk rather than being
  // out of place.
  EntitySequence(ExportNotes& notes, bool block_walk) : notes_(notes), tracker_(block_walk) {}

  Placement place(EntityRef entity);
  // At the end of the walk: true when a sequence is still open, which the
  // writer closes.
  bool finish();

  // The records held inside the sequence that closed last, in walk order,
  // to be written after it; the writer clears them once written.
  std::vector<Entity>& deferred() { return held_; }

  // What the last orphan or dropped record is: "ATTRIB outside an
  // insert"..., for the count of what an output leaves out.
  const std::string& out_of_place_kind() const { return kind_; }

  std::uint64_t deleted() const { return deleted_; }
  std::uint64_t without_fields() const { return without_fields_; }
  std::uint64_t out_of_place() const { return out_of_place_; }

 private:
  // Notes that the open sequence ended before `next`, with no sequence end.
  void note_ended(const SequenceOwner& owner, const EntityCommon& next);
  Placement out_of_place(const EntityCommon& entity, const char* what, Step step);

  ExportNotes& notes_;
  SequenceTracker tracker_;
  std::vector<Entity> held_;
  std::string kind_;
  std::uint64_t deleted_ = 0, without_fields_ = 0, out_of_place_ = 0;
};

}  // namespace karvel::exporter
