#pragma once
// The reports' decode of an entity body: once the body is in the record
// buffer, its common optional fields and then its type's own fields are
// taken by the record layouts (entities/entity_layouts.h) into the
// reader's current entity (entities/record_fields.h). The decode never
// touches a stream and makes no checks: the record buffer bounds every
// read.
#include "entities/entity_layouts.h"
#include "entities/record_fields.h"
#include "reader/reader.h"

namespace karvel::detail {

// The context a layout reads, from the record header in the current
// entity and the slot.
inline layouts::RecordContext record_context(const Reader& reader) {
  const EntityRecord& e = reader.entity;
  const DrawingSlot& slot = reader.slot();
  layouts::RecordContext c;
  c.version = slot.version_index;
  c.type = e.type;
  c.flags = e.flags;
  c.options = e.options;
  c.extra_flags = e.extra_flags;
  c.block_walk = slot.block_walk;
  return c;
}

// Decodes the body in the record buffer, from its cursor on, into the
// current entity.
inline void decode_body_fields(Reader& reader) {
  layouts::RecordContext c = record_context(reader);
  RecordCursor in(reader.record_buffer);
  RecordFields out(reader.entity, reader.slot());
  layouts::decode_common(in, c, out);
  layouts::decode_type(layouts::layout_of(c.type, c.version), in, c, out);
}

}  // namespace karvel::detail
