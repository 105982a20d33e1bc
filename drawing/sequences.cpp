// The one tracker of polyline and insert sequences.
#include "karvel/sequences.h"

#include <variant>

namespace karvel {
namespace {

// The type code of the kind an entity holds, as far as sequences tell
// kinds apart (whatever its type_code says: a caller may build one), 0
// for an OtherRecord.
std::uint8_t kind_code(EntityRef entity) {
  // The codes only steer place_record(): 0 puts an OtherRecord with the frames that have no
  // fields, and the line's code at the end serves for every kind that neither opens, joins nor
  // closes a sequence.
  const auto code = [](EntityType t) { return static_cast<std::uint8_t>(t); };
  if (entity.holds<OtherRecord>()) return 0;
  if (entity.holds<Vertex>()) return code(EntityType::vertex);
  if (entity.holds<Attribute>()) return code(EntityType::attribute);
  if (entity.holds<AttributeDefinition>()) return code(EntityType::attribute_definition);
  if (entity.holds<SequenceEnd>()) return code(EntityType::sequence_end);
  if (entity.holds<Polyline>()) return code(EntityType::polyline);
  if (entity.holds<Insert>()) return code(EntityType::insert);
  if (entity.holds<BlockBegin>()) return code(EntityType::block_begin);
  if (entity.holds<BlockEnd>()) return code(EntityType::block_end);
  return code(EntityType::line);  // a record of its own
}

}  // namespace

// Closes whatever is open. Only a live owner is reported in `ended`; an erased one goes silently,
// since its records were skipped.
void SequenceTracker::end_open(SequencePlace& place) {
  if (open_ == Open::polyline || open_ == Open::insert)
    place.ended = SequenceOwner{open_ == Open::polyline ? EntityType::polyline : EntityType::insert, open_offset_};
  open_ = Open::none;
}

SequencePlace SequenceTracker::place(EntityRef entity) {
  const EntityCommon& c = common(entity);
  const auto* insert = entity.get_if<Insert>();
  return place_record(kind_code(entity), c.deleted, insert && insert->attribs_follow, c.offset);
}

SequencePlace SequenceTracker::place(const RecordFrame& frame) {
  return place_record(frame.has_fields ? frame.type_code : 0, frame.deleted, frame.attribs_follow, frame.offset);
}

// The order of the checks matters: records that may leave a sequence open come first, and what
// gets past them ends it. A polyline at offset 100, a vertex and then a line give `open`, `member`
// and, with the line, an `ended` that names the polyline at 100.
SequencePlace SequenceTracker::place_record(std::uint8_t type, bool deleted, bool attribs_follow,
                                            std::int64_t offset) {
  const auto is = [type](EntityType t) { return type == static_cast<std::uint8_t>(t); };
  const bool live_open = open_ == Open::polyline || open_ == Open::insert;
  const bool vertex = is(EntityType::vertex);
  const bool sequence_end = is(EntityType::sequence_end);
  const bool polyline = is(EntityType::polyline);
  const bool owns_sequence = polyline || (is(EntityType::insert) && attribs_follow);
  SequencePlace place;

  // Erased records change no structure: inside a live sequence they are
  // passed over; outside, an erased owner takes its members with it.
  if (deleted && !erased_as_live_) {
    place.step = SequenceStep::skip;
    if (live_open) return place;
    // An erased sequence end still closes an erased sequence; a live vertex after it is then a
    // stray.
    if (sequence_end && open_ != Open::none) {
      open_ = Open::none;
    } else if (owns_sequence) {
      // Remembered so that live members that follow are skipped and not reported as strays.
      open_ = polyline ? Open::erased_polyline : Open::erased_insert;
      open_offset_ = offset;
    }
    return place;
  }

  if (vertex || is(EntityType::attribute)) {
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
    // A member of the other kind ends what is open: a vertex inside a live insert reports the
    // insert in `ended` and is itself the stray.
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

  // The count runs over the whole sequence and starts again only with a new owner. Once it reaches
  // kMaxInside, the next definition falls through and ends the sequence.
  if (live_open && is(EntityType::attribute_definition) && inside_ < kMaxInside) {
    ++inside_;
    place.step = SequenceStep::inside;
    return place;
  }

  // Must run before open_ and open_offset_ take the new owner, or the report would name the wrong
  // record.
  end_open(place);
  if (owns_sequence) {
    open_ = polyline ? Open::polyline : Open::insert;
    open_offset_ = offset;
    inside_ = 0;
    place.step = SequenceStep::open;
    return place;
  }
  if (is(EntityType::block_begin) || is(EntityType::block_end)) {
    if (block_walk_) {
      place.step = SequenceStep::frame;
    } else {
      place.step = SequenceStep::stray;
      place.stray = StrayKind::outside_block_definition;
    }
    return place;
  }
  // end_open() has already run, so a live record without fields ends an open sequence too.
  if (type == 0) {
    place.step = SequenceStep::skip;
    place.without_fields = true;
  }
  return place;
}

// Reports a live sequence still open when the records run out; an erased one gives nullopt.
// Nothing stays open afterwards, so a second call reports nothing.
std::optional<SequenceOwner> SequenceTracker::finish() {
  std::optional<SequenceOwner> open;
  if (open_ == Open::polyline || open_ == Open::insert)
    open = SequenceOwner{open_ == Open::polyline ? EntityType::polyline : EntityType::insert, open_offset_};
  open_ = Open::none;
  return open;
}

}  // namespace karvel
