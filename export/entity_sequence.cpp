#include "export/entity_sequence.h"

#include <string>
#include <variant>

#include "export/number_text.h"

namespace karvel::exporter {

namespace {

std::string hex_offset(std::int64_t offset) {
  char text[kNumberTextSize];
  return "0x" + std::string(text, write_hex(text, static_cast<std::uint64_t>(offset)));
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

Placement EntitySequence::out_of_place(const EntityCommon& entity, const char* what, Step step) {
  ++out_of_place_;
  kind_ = std::string(entity_type_name(entity.type_code)) + " that " + what;
  notes_.add(Severity::warning, section_of(entity), entity.offset,
             std::string(entity_type_name(entity.type_code)) + " at " + hex_offset(entity.offset) + " " + what +
                 (step == Step::orphan ? ": written as a record of its own (JSON), left out of DXF"
                                       : ": left out"));
  return Placement{false, step};
}

void EntitySequence::end_open(Placement& placement, const EntityCommon& next) {
  if (open_ == Open::polyline || open_ == Open::insert) {
    placement.close_first = true;
    notes_.add(Severity::warning, section_of(next), next.offset,
               std::string(open_ == Open::polyline ? "POLYLINE" : "INSERT") + " at " + hex_offset(open_offset_) +
                   " has no sequence end before the " + entity_type_name(next.type_code) + " at " +
                   hex_offset(next.offset) + ": ended there");
  }
  open_ = Open::none;
}

namespace {

bool owns_sequence(EntityRef entity) {
  const auto* insert = entity.get_if<Insert>();
  return entity.holds<Polyline>() || (insert && insert->attributes_follow);
}

}  // namespace

Placement EntitySequence::place(EntityRef entity) {
  const EntityCommon& c = common(entity);
  const bool live_open = open_ == Open::polyline || open_ == Open::insert;
  const bool vertex = entity.holds<Vertex>();
  const bool attribute = entity.holds<Attribute>();
  const bool sequence_end = entity.holds<SequenceEnd>();

  // Erased records change no structure: inside a live sequence they are
  // passed over; outside, an erased owner takes its children with it.
  if (c.deleted) {
    ++deleted_;
    if (live_open) return Placement{false, Step::skip};
    if (sequence_end && open_ != Open::none) {
      open_ = Open::none;
    } else if (owns_sequence(entity)) {
      open_ = entity.holds<Polyline>() ? Open::deleted_polyline : Open::deleted_insert;
      open_offset_ = c.offset;
    }
    return Placement{false, Step::skip};
  }

  Placement placement;
  if (vertex || attribute) {
    const Open owner = vertex ? Open::polyline : Open::insert;
    const Open deleted_owner = vertex ? Open::deleted_polyline : Open::deleted_insert;
    if (open_ == owner) return Placement{false, Step::child};
    if (open_ == deleted_owner) {
      ++deleted_;
      return Placement{false, Step::skip};
    }
    end_open(placement, c);
    const Placement orphan =
        out_of_place(c, vertex ? "stands outside a polyline" : "stands outside an insert", Step::orphan);
    return Placement{placement.close_first, orphan.step};
  }

  if (sequence_end) {
    switch (open_) {
      case Open::polyline:
      case Open::insert:
        open_ = Open::none;
        return Placement{false, Step::close};
      case Open::deleted_polyline:
      case Open::deleted_insert:
        open_ = Open::none;
        ++deleted_;
        return Placement{false, Step::skip};
      case Open::none:
        return out_of_place(c, "ends no sequence", Step::drop);
    }
  }

  // An attribute definition among the attributes (or vertices) is held
  // for after the sequence, which goes on.
  if (live_open && entity.holds<AttributeDefinition>() && held_.size() < kMaxHeld) {
    held_.push_back(entity);
    return Placement{false, Step::held};
  }

  end_open(placement, c);
  if (owns_sequence(entity)) {
    open_ = entity.holds<Polyline>() ? Open::polyline : Open::insert;
    open_offset_ = c.offset;
    placement.step = Step::open;
    return placement;
  }
  if (entity.holds<BlockBegin>() || entity.holds<BlockEnd>()) {
    if (block_walk_) {
      placement.step = Step::frame;
      return placement;
    }
    placement.step = out_of_place(c, "stands outside a block definition", Step::orphan).step;
    return placement;
  }
  if (entity.holds<OtherRecord>()) {
    ++without_fields_;
    placement.step = Step::skip;
    return placement;
  }
  return placement;
}

bool EntitySequence::finish() {
  const bool still_open = open_ == Open::polyline || open_ == Open::insert;
  if (still_open)
    notes_.add(Severity::warning, Section::entities, open_offset_,
               std::string(open_ == Open::polyline ? "POLYLINE" : "INSERT") + " at " + hex_offset(open_offset_) +
                   " has no sequence end before the end of the walk: ended there");
  open_ = Open::none;
  return still_open;
}

}  // namespace karvel::exporter
