// The one tracker of polyline and insert sequences.
#include "karvel/sequences.h"

#include <variant>

namespace karvel {

void SequenceTracker::end_open(SequencePlace& place) {
  if (open_ == Open::polyline || open_ == Open::insert)
    place.ended = SequenceOwner{open_ == Open::polyline ? EntityType::polyline : EntityType::insert, open_offset_};
  open_ = Open::none;
}

SequencePlace SequenceTracker::place(EntityRef entity) {
  const EntityCommon& c = common(entity);
  const bool live_open = open_ == Open::polyline || open_ == Open::insert;
  const bool vertex = entity.holds<Vertex>();
  const bool sequence_end = entity.holds<SequenceEnd>();
  const auto* insert = entity.get_if<Insert>();
  const bool polyline = entity.holds<Polyline>();
  const bool owns_sequence = polyline || (insert && insert->attribs_follow);
  SequencePlace place;

  // Erased records change no structure: inside a live sequence they are
  // passed over; outside, an erased owner takes its members with it.
  if (c.deleted && !erased_as_live_) {
    place.step = SequenceStep::skip;
    if (live_open) return place;
    if (sequence_end && open_ != Open::none) {
      open_ = Open::none;
    } else if (owns_sequence) {
      open_ = polyline ? Open::erased_polyline : Open::erased_insert;
      open_offset_ = c.offset;
    }
    return place;
  }

  if (vertex || entity.holds<Attribute>()) {
    const Open owner = vertex ? Open::polyline : Open::insert;
    const Open erased_owner = vertex ? Open::erased_polyline : Open::erased_insert;
    if (open_ == owner) {
      place.step = SequenceStep::member;
      return place;
    }
    if (open_ == erased_owner) {
      place.step = SequenceStep::skip;
      return place;
    }
    end_open(place);
    place.step = SequenceStep::stray;
    place.stray = vertex ? StrayKind::vertex_outside_polyline : StrayKind::attribute_outside_insert;
    return place;
  }

  if (sequence_end) {
    switch (open_) {
      case Open::polyline:
      case Open::insert:
        open_ = Open::none;
        place.step = SequenceStep::close;
        return place;
      case Open::erased_polyline:
      case Open::erased_insert:
        open_ = Open::none;
        place.step = SequenceStep::skip;
        return place;
      case Open::none:
        place.step = SequenceStep::stray;
        place.stray = StrayKind::ends_no_sequence;
        return place;
    }
  }

  if (live_open && entity.holds<AttributeDefinition>() && inside_ < kMaxInside) {
    ++inside_;
    place.step = SequenceStep::inside;
    return place;
  }

  end_open(place);
  if (owns_sequence) {
    open_ = polyline ? Open::polyline : Open::insert;
    open_offset_ = c.offset;
    inside_ = 0;
    place.step = SequenceStep::open;
    return place;
  }
  if (entity.holds<BlockBegin>() || entity.holds<BlockEnd>()) {
    if (block_walk_) {
      place.step = SequenceStep::frame;
    } else {
      place.step = SequenceStep::stray;
      place.stray = StrayKind::outside_block_definition;
    }
    return place;
  }
  if (entity.holds<OtherRecord>()) {
    place.step = SequenceStep::skip;
    place.without_fields = true;
  }
  return place;
}

std::optional<SequenceOwner> SequenceTracker::finish() {
  std::optional<SequenceOwner> open;
  if (open_ == Open::polyline || open_ == Open::insert)
    open = SequenceOwner{open_ == Open::polyline ? EntityType::polyline : EntityType::insert, open_offset_};
  open_ = Open::none;
  return open;
}

}  // namespace karvel
