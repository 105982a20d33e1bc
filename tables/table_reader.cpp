#include "tables/table_reader.h"

#include <cstddef>
#include <cstdint>

#include "reader/reader.h"

namespace karvel::detail {
namespace {

// Positions `stream` at a file offset taken from the drawing. An offset
// before the file's start names no bytes of the file: the stream goes to
// the file's end instead, so that reads there find nothing rather than
// continuing wherever the stream happened to stand.
void seek_to(Stream& stream, std::int64_t offset) {
  if (offset < 0) offset = stream.file_size();
  stream.seek(offset);
}

void start_table(Reader& reader, const TableDescriptor& table) {
  DrawingSlot& slot = reader.slot();
  slot.current_stream = &slot.main_stream;
  seek_to(slot.main_stream, table.table_start);
}

// Reads one record of `table` from the current stream into the record
// buffer with one block read and returns where the record ends in the
// buffer. A record larger than the buffer fills the buffer and the stream
// still moves on by the whole record size. Bytes the file does not have
// (end of file, or a record shorter than its fields) keep what the buffer
// held before.
std::size_t fetch_record(Reader& reader, const TableDescriptor& table) {
  Stream& stream = reader.stream();
  RecordBuffer& buffer = reader.record_buffer;
  const std::size_t size = table.record_size;
  const std::size_t held = size < RecordBuffer::kSize ? size : RecordBuffer::kSize;
  stream.read_bytes(buffer.bytes, held);
  if (size > held) stream.skip(size - held);
  buffer.cursor = 0;
  return held;
}

// The prefix that every record starts with: flags byte, 32-byte name, and
// in AC1009 the word behind it. Returns the offset of the table's own
// fields.
std::size_t decode_prefix(Reader& reader, std::uint8_t& flags, char* name) {
  const RecordBuffer& buffer = reader.record_buffer;
  flags = buffer.byte_at(0);
  buffer.text_at(1, 32, name, kTableNameSize);
  if (reader.slot().version_index >= VER_AC1009) {
    reader.tables.ac1009_word = buffer.word_at(33);
    return 35;
  }
  return 33;
}

std::int16_t signed_byte(std::uint8_t b) { return static_cast<std::int16_t>(static_cast<std::int8_t>(b)); }

}  // namespace

void start_block_table(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  start_table(reader, slot.block_table);
  slot.block_table_pos = slot.block_table.table_start;
}
void start_layer_table(Reader& reader) { start_table(reader, reader.slot().layer_table); }
void start_style_table(Reader& reader) { start_table(reader, reader.slot().style_table); }
void start_linetype_table(Reader& reader) { start_table(reader, reader.slot().linetype_table); }
void start_view_table(Reader& reader) { start_table(reader, reader.slot().view_table); }
void start_vport_table(Reader& reader) { start_table(reader, reader.slot().vport_table); }
void start_ucs_table(Reader& reader) { start_table(reader, reader.slot().ucs_table); }

void read_block_record(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  // A block walk may have left any of the three streams current; they are
  // all open on the same file, so seeking the current one continues the
  // table.
  seek_to(reader.stream(), slot.block_table_pos);
  fetch_record(reader, slot.block_table);
  slot.block_table_pos = static_cast<std::int32_t>(reader.stream().position());

  BlockRecord& rec = reader.tables.block;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  rec.purged = (rec.flags & kPurgedFlag) != 0;
  // The top six bits of the stored offset carry no part of it.
  slot.block_definition = reader.record_buffer.long_at(d) & 0x03FFFFFFu;
}

void read_layer_record(Reader& reader) {
  fetch_record(reader, reader.slot().layer_table);
  const RecordBuffer& b = reader.record_buffer;
  LayerRecord& rec = reader.tables.layer;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  rec.purged = (rec.flags & kPurgedFlag) != 0;
  rec.color = static_cast<std::int16_t>(b.word_at(d));
  rec.linetype_index = signed_byte(b.byte_at(d + 2));
}

void read_style_record(Reader& reader) {
  const std::size_t record_end = fetch_record(reader, reader.slot().style_table);
  const RecordBuffer& b = reader.record_buffer;
  StyleRecord& rec = reader.tables.style;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  rec.purged = (rec.flags & kPurgedFlag) != 0;
  for (int k = 0; k < 3; ++k) rec.reals[k] = b.double_at(d + 8 * static_cast<std::size_t>(k));
  rec.aux_byte = b.byte_at(d + 24);
  rec.reals[3] = b.double_at(d + 25);
  b.text_at(d + 33, 64, rec.shape_name, sizeof rec.shape_name);
  rec.second_name[0] = '\0';
  const std::size_t second_start = d + 97;
  if ((rec.flags & 0x01) == 0 && record_end > second_start)
    b.text_at(second_start, record_end - second_start, rec.second_name, sizeof rec.second_name);
}

void read_linetype_record(Reader& reader) {
  fetch_record(reader, reader.slot().linetype_table);
  const RecordBuffer& b = reader.record_buffer;
  LinetypeRecord& rec = reader.tables.linetype;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  rec.purged = (rec.flags & kPurgedFlag) != 0;
  b.text_at(d, 48, rec.description, sizeof rec.description);
  rec.aux_byte = b.byte_at(d + 48);
  rec.element_count = signed_byte(b.byte_at(d + 49));
  rec.reals[0] = b.double_at(d + 50);
  // A signed count byte says at most 127, which is what elements holds.
  for (std::int16_t k = 0; k < rec.element_count; ++k)
    rec.elements[k] = b.double_at(d + 58 + 8 * static_cast<std::size_t>(k));
}

void read_view_record(Reader& reader) {
  fetch_record(reader, reader.slot().view_table);
  const RecordBuffer& b = reader.record_buffer;
  ViewRecord& rec = reader.tables.view;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  for (int k = 0; k < 4; ++k) rec.reals[k] = b.double_at(d + 8 * static_cast<std::size_t>(k));
  rec.direction.x = b.double_at(d + 32);
  rec.direction.y = b.double_at(d + 40);
  rec.direction.z = b.double_at(d + 48);
  // Views of AC1004 and older end with the direction; the fields behind
  // it keep what the previous view left.
  if (reader.slot().version_index > VER_AC1004) {
    rec.aux_byte = b.byte_at(d + 56);
    for (int k = 4; k <= 10; ++k) rec.reals[k] = b.double_at(d + 58 + 8 * static_cast<std::size_t>(k - 4));
    rec.aux_word = b.word_at(d + 114);
  }
}

void read_vport_record(Reader& reader) {
  fetch_record(reader, reader.slot().vport_table);
  const RecordBuffer& b = reader.record_buffer;
  VportRecord& rec = reader.tables.vport;
  std::uint8_t flags = 0;
  const std::size_t d = decode_prefix(reader, flags, rec.name);
  rec.flags = static_cast<std::uint8_t>(flags & ~kPurgedFlag);
  rec.purged = (flags & kPurgedFlag) != 0;
  for (int k = 0; k < 18; ++k) rec.reals[k] = b.double_at(d + 8 * static_cast<std::size_t>(k));
  for (int k = 0; k < 8; ++k) rec.words[k] = b.word_at(d + 144 + 2 * static_cast<std::size_t>(k));
  for (int k = 0; k < 7; ++k) rec.reals[18 + k] = b.double_at(d + 160 + 8 * static_cast<std::size_t>(k));
}

void read_ucs_record(Reader& reader) {
  fetch_record(reader, reader.slot().ucs_table);
  const RecordBuffer& b = reader.record_buffer;
  UcsRecord& rec = reader.tables.ucs;
  const std::size_t d = decode_prefix(reader, rec.flags, rec.name);
  rec.purged = (rec.flags & kPurgedFlag) != 0;
  for (int k = 0; k < 9; ++k) rec.reals[k] = b.double_at(d + 8 * static_cast<std::size_t>(k));
}

void start_block_walk(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  slot.block_walk = true;
  slot.walk_bytes = 0;  // a new walk: the count that ends jump cycles starts again
  seek_to(reader.stream(), static_cast<std::int64_t>(slot.directory.block_start) + slot.block_definition);
}

}  // namespace karvel::detail
