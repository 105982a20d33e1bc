#pragma once
// The sequences of a walk: a polyline owns the vertices that follow it and
// an insert whose attributes follow owns them, up to their sequence end. A
// damaged or odd walk breaks that shape (a vertex with no polyline before
// it, a sequence that never ends); SequenceTracker says, record by record,
// what each is, the one rule that the nested walk and karvel's programs
// share.
//
// Erased records never change the structure: inside a sequence they are
// passed over and the sequence stays open, so the live members after them
// keep their owner; an erased owner takes its members and its sequence end
// with it. An attribute definition inside a live sequence (which the
// drafting program writes there at times) stands inside it without ending
// it.
#include "karvel/version.h"  // and the C++20 check
#include <cstddef>
#include <cstdint>
#include <optional>

#include "karvel/entities.h"
#include "karvel/record_frames.h"

namespace karvel {

enum class SequenceStep : std::uint8_t {
  record,  // a record of its own
  open,    // a polyline, or an insert whose attributes follow: its members follow
  member,  // a vertex of the open polyline, an attribute of the open insert
  close,   // the sequence end of the open sequence
  frame,   // the block begin or block end of a block walk
  skip,    // erased, or a member or end of an erased owner, or a record without fields
  inside,  // an attribute definition inside a live sequence, which goes on
  stray,   // out of place (see StrayKind)
};

enum class StrayKind : std::uint8_t {
  none,
  vertex_outside_polyline,
  attribute_outside_insert,
  ends_no_sequence,          // a sequence end with no sequence open
  outside_block_definition,  // a block begin or end in the entity section
};

// The owner of a sequence: a polyline or an insert, and where it lies.
struct SequenceOwner {
  EntityType type = EntityType::polyline;
  std::int64_t offset = 0;
};

struct SequencePlace {
  SequenceStep step = SequenceStep::record;
  StrayKind stray = StrayKind::none;
  bool without_fields = false;  // skipped: a one-byte record or a kind the version lacks
  // The sequence that was open ended before this record, which does not
  // belong to it, with no sequence end: its owner.
  std::optional<SequenceOwner> ended;
};

class SequenceTracker {
 public:
  // `block_walk`: block begins and ends frame the walk rather than being
  // out of place. `erased_as_live`: erased records are placed as live ones
  // (for a walk that asks for them).
  // At most this many records stand inside one sequence; past that, the
  // sequence is taken for unended.
  static constexpr std::size_t kMaxInside = 1000;

  explicit SequenceTracker(bool block_walk = false, bool erased_as_live = false)
      : block_walk_(block_walk), erased_as_live_(erased_as_live) {}

  [[nodiscard]] SequencePlace place(EntityRef entity);
  // The same for a record of a framing walk.
  [[nodiscard]] SequencePlace place(const RecordFrame& frame);
  // At the end of the walk: the owner of the sequence still open, if one
  // is (it ends there).
  [[nodiscard]] std::optional<SequenceOwner> finish();
  // Whether a sequence is open (an erased one too).
  bool sequence_open() const { return open_ != Open::none; }

 private:
  enum class Open : std::uint8_t { none, polyline, insert, erased_polyline, erased_insert };
  void end_open(SequencePlace& place);
  // `type`: the record's type code, 0 for a record without fields.
  SequencePlace place_record(std::uint8_t type, bool deleted, bool attribs_follow, std::int64_t offset);

  bool block_walk_;
  bool erased_as_live_;
  Open open_ = Open::none;
  std::int64_t open_offset_ = 0;
  std::size_t inside_ = 0;  // records inside the open sequence
};

}  // namespace karvel
