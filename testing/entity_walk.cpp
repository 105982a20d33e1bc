/*
 * Opens built drawings with the reader and walks or decodes their records for tests.
 */
#include "testing/entity_walk.h"

#include "entities/entity_scan.h"
#include "entities/extended_data.h"

namespace karvel::testing {

// dir_ is declared before open_, so the folder exists when the file is written and is removed only
// after the reader is gone.
OpenedDrawing::OpenedDrawing(const DrawingBuilder& drawing) : open_(open_drawing(dir_.write("D.DWG", drawing))) {}

std::vector<Walked> walk_records(Reader& reader, std::size_t limit) {
  std::vector<Walked> met;
  while (met.size() < limit && next_decoded(reader)) met.push_back({reader.entity.type, reader.entity.deleted});
  return met;
}

namespace {
DrawingBuilder single_entity(std::int16_t version_index, const Bytes& record) {
  DrawingBuilder d(version_index);
  d.add_entity(record);
  return d;
}
}  // namespace

DecodedEntity::DecodedEntity(std::int16_t version_index, const Bytes& record, bool in_block_walk)
    : drawing_(single_entity(version_index, record)) {
  Reader& r = drawing_.reader();
  start_entity_scan(r);
  r.slot().block_walk = in_block_walk;
  // Without a record to decode, decode_result stays 0.
  if (next_entity(r) != 1) return;
  // Extended data lies ahead of the type's fields in the record, so it is read to its end before
  // decoding.
  if (r.entity.has_xdata) {
    read_xdata_length(r);
    while (read_xdata_item(r)) {
    }
  }
  decode_result = decode_entity(r);
}

}  // namespace karvel::testing
