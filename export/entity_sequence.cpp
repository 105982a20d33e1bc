/*
 * Turns the tracker's verdict on each record of a walk into a placement the writers act on, and
 * notes each departure from a well-formed sequence. place() is called once per record in walk
 * order, since the tracker carries the open sequence from one call to the next, and finish() once
 * after the last. Records met inside a sequence gather in held_ until the writer takes and clears
 * them.
 */
#include "export/entity_sequence.h"

#include <string>
#include <variant>

#include "batch/number_text.h"

namespace karvel::exporter {

namespace {

std::string hex_offset(std::int64_t offset) {
  char text[batch::kNumberTextSize];
  // The text is bounded by the length write_hex returns. A negative offset wraps in the cast: -1
  // becomes 2^64 - 1.
  return "0x" + std::string(text, batch::write_hex(text, static_cast<std::uint64_t>(offset)));
}

Section section_of(const EntityCommon& entity) {
  switch (entity.place) {
    case EntityPlace::entities: return Section::entities;
    case EntityPlace::extra_entities: return Section::extra_entities;
    case EntityPlace::block: return Section::blocks;
  }
  return Section::entities;
}

}  // namespace

// Counts and notes the record, and keeps its kind without the offset, so that equal cases share
// one text when counted. The returned close_first is false, so place() takes only the step and
// keeps the flag it may have set.
Placement EntitySequence::out_of_place(const EntityCommon& entity, const char* what, Step step) {
  ++out_of_place_;
  kind_ = std::string(entity_type_name(entity.type_code)) + " that " + what;
  notes_.add(Severity::warning, section_of(entity), entity.offset,
             std::string(entity_type_name(entity.type_code)) + " at " + hex_offset(entity.offset) + " " + what +
                 (step == Step::orphan ? ": written as a record of its own (JSON), left out of DXF"
                                       : ": left out"));
  return Placement{false, step};
}

// Filed at the section and offset of `next`, where the break shows; the owner's offset is in the
// text only.
void EntitySequence::note_ended(const SequenceOwner& owner, const EntityCommon& next) {
  notes_.add(Severity::warning, section_of(next), next.offset,
             std::string(owner.type == EntityType::polyline ? "POLYLINE" : "INSERT") + " at " +
                 hex_offset(owner.offset) + " has no sequence end before the " + entity_type_name(next.type_code) +
                 " at " + hex_offset(next.offset) + ": ended there");
}

Placement EntitySequence::place(EntityRef entity) {
  const EntityCommon& c = common(entity);
  const SequencePlace place = tracker_.place(entity);
  Placement placement;
  // Independent of the step chosen below: one placement can both end the old sequence and say what
  // this record is.
  if (place.ended) {
    placement.close_first = true;
    note_ended(*place.ended, c);
  }
  switch (place.step) {
    case SequenceStep::record: placement.step = Step::write; break;
    case SequenceStep::open: placement.step = Step::open; break;
    case SequenceStep::member: placement.step = Step::child; break;
    case SequenceStep::close: placement.step = Step::close; break;
    case SequenceStep::frame: placement.step = Step::frame; break;
    case SequenceStep::skip:
      // The conditional picks which counter is incremented, so a skipped record counts in exactly
      // one.
      ++(place.without_fields ? without_fields_ : deleted_);
      placement.step = Step::skip;
      break;
    case SequenceStep::inside:
      // Held for after the sequence, which goes on.
      held_.push_back(entity);
      placement.step = Step::held;
      break;
    case SequenceStep::stray:
      switch (place.stray) {
        case StrayKind::vertex_outside_polyline:
          placement.step = out_of_place(c, "stands outside a polyline", Step::orphan).step;
          break;
        case StrayKind::attribute_outside_insert:
          placement.step = out_of_place(c, "stands outside an insert", Step::orphan).step;
          break;
        case StrayKind::outside_block_definition:
          placement.step = out_of_place(c, "stands outside a block definition", Step::orphan).step;
          break;
        case StrayKind::ends_no_sequence:
        case StrayKind::none: placement.step = out_of_place(c, "ends no sequence", Step::drop).step; break;
      }
      break;
  }
  return placement;
}

// Leaves held_ alone: records held in the sequence ended here are still to be written after it.
bool EntitySequence::finish() {
  const std::optional<SequenceOwner> open = tracker_.finish();
  if (open)
    notes_.add(Severity::warning, Section::entities, open->offset,
               std::string(open->type == EntityType::polyline ? "POLYLINE" : "INSERT") + " at " +
                   hex_offset(open->offset) + " has no sequence end before the end of the walk: ended there");
  return open.has_value();
}

}  // namespace karvel::exporter
