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

Placement EntitySequence::drop(const EntityCommon& entity, const char* what) {
  ++dropped_;
  notes_.add(Severity::warning, section_of(entity), entity.offset,
             std::string(entity_type_name(entity.type_code)) + " at " + hex_offset(entity.offset) + " " + what +
                 ": left out");
  return Placement{false, Step::drop};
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

Placement EntitySequence::place(EntityRef entity) {
  const EntityCommon& c = common(entity);
  Placement placement;

  if (entity.holds<Vertex>() || entity.holds<Attribute>()) {
    const bool vertex = entity.holds<Vertex>();
    const Open owner = vertex ? Open::polyline : Open::insert;
    const Open deleted_owner = vertex ? Open::deleted_polyline : Open::deleted_insert;
    if (open_ == owner || open_ == deleted_owner) {
      if (c.deleted || open_ == deleted_owner) {
        ++deleted_;
        return Placement{false, Step::skip};
      }
      return Placement{false, Step::child};
    }
    end_open(placement, c);
    const Placement dropped = drop(c, vertex ? "stands outside a polyline" : "stands outside an insert");
    return Placement{placement.close_first, dropped.step};
  }

  if (entity.holds<SequenceEnd>()) {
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
        if (c.deleted) {
          ++deleted_;
          return Placement{false, Step::skip};
        }
        return drop(c, "ends no sequence");
    }
  }

  end_open(placement, c);
  const auto* insert = entity.get_if<Insert>();
  const bool owns_sequence = entity.holds<Polyline>() || (insert && insert->attributes_follow);
  if (c.deleted) {
    ++deleted_;
    if (owns_sequence) {
      open_ = entity.holds<Polyline>() ? Open::deleted_polyline : Open::deleted_insert;
      open_offset_ = c.offset;
    }
    placement.step = Step::skip;
    return placement;
  }
  if (owns_sequence) {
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
    const Placement dropped = drop(c, "stands outside a block definition");
    placement.step = dropped.step;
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
