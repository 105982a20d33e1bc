/*
 * Opens and closes the three streams of a drawing, tells its version and carries an identification
 * from one reader to another. A drawing is opened first; then either identify_drawing reads the
 * version text and the header, or set_identification puts in place what identification_of copied
 * from a reader identified before. Both make the main stream the current one and, when they
 * succeed, leave it behind the header.
 */
#include <cstring>

#include "reader/reader.h"
#include "reader/read_header.h"

namespace karvel::detail {

int drawing_open(Reader& reader, const char* name, std::size_t main_size, std::size_t block_size,
                 std::size_t extra_size) {
  reader.open_error = 0;
  OpenedSource opened = open_file_source(name);
  if (!opened.source) {
    reader.open_error = opened.error;
    return 0;
  }
  return drawing_open(reader, std::move(opened.source), main_size, block_size, extra_size);
}

int drawing_open(Reader& reader, std::shared_ptr<const ByteSource> source, std::size_t main_size,
                 std::size_t block_size, std::size_t extra_size) {
  DrawingSlot& slot = reader.slot();
  slot.sequence_open = false;
  reader.open_error = 0;
  // The three streams read one source, each through its own buffer and
  // position.
  if (slot.main_stream.open(source, main_size) && slot.extra_stream.open(source, extra_size) &&
      slot.block_stream.open(source, block_size))
    return 1;
  // Opening stops at the first stream that fails, so the codes are asked in the same order: main,
  // extra, block. The streams opened before the failing one are then closed again.
  reader.open_error = slot.main_stream.open_error() != 0    ? slot.main_stream.open_error()
                      : slot.extra_stream.open_error() != 0 ? slot.extra_stream.open_error()
                                                            : slot.block_stream.open_error();
  drawing_close(reader);
  return 0;
}

int drawing_read_error(const Reader& reader) {
  const DrawingSlot& slot = reader.slot();
  if (slot.main_stream.read_error() != 0) return slot.main_stream.read_error();
  if (slot.extra_stream.read_error() != 0) return slot.extra_stream.read_error();
  return slot.block_stream.read_error();
}

void drawing_close(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  slot.main_stream.close();
  slot.extra_stream.close();
  slot.block_stream.close();
}

int identify_drawing(Reader& reader) {
  // The place in this list is the VersionIndex, so the two orders have to agree: AC1004 is found
  // at i = 2, which is VER_AC1004. read_header compares these numbers to choose the groups it
  // reads.
  static const char* const kVersions[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009"};
  DrawingSlot& slot = reader.slot();
  slot.current_stream = &slot.main_stream;
  slot.main_stream.rewind();
  std::memset(reader.version_text, 0, sizeof reader.version_text);
  std::size_t got = read_bytes(reader, reader.version_text, 6);
  reader.version_text[6] = '\0';
  slot.version_index = VER_UNKNOWN;
  if (got == 6) {
    for (int i = 0; i < 5; ++i) {
      if (std::strcmp(reader.version_text, kVersions[i]) == 0) {
        slot.version_index = static_cast<std::int16_t>(i);
        break;
      }
    }
  }
  // The version decides the header's layout, so without one the header is not read; a file of 4
  // bytes gives got = 4 and ends here.
  if (slot.version_index == VER_UNKNOWN) return 0;
  read_header(reader);
  return 1;
}

namespace {

// The slot's parts that identify_drawing sets, each once, in both
// directions.
template <class Slot, class Kept>
void each_part(Slot& slot, Kept& kept, auto&& copy) {
  // What read_header puts in the slot has to be listed here, or set_identification would leave
  // that part as it was.
  copy(slot.version_index, kept.version_index);
  copy(slot.header_prefix, kept.header_prefix);
  copy(slot.header_level, kept.header_level);
  copy(slot.header_read_end, kept.header_read_end);
  copy(slot.directory, kept.directory);
  copy(slot.block_table, kept.block_table);
  copy(slot.layer_table, kept.layer_table);
  copy(slot.style_table, kept.style_table);
  copy(slot.linetype_table, kept.linetype_table);
  copy(slot.view_table, kept.view_table);
  copy(slot.ucs_table, kept.ucs_table);
  copy(slot.vport_table, kept.vport_table);
  copy(slot.table_8, kept.table_8);
  copy(slot.table_9, kept.table_9);
  copy(slot.table_10, kept.table_10);
}

}  // namespace

Identification identification_of(const Reader& reader) {
  Identification kept;
  std::memcpy(kept.version_text, reader.version_text, sizeof kept.version_text);
  kept.header = reader.header;
  // Copied by size because header_prefix is an array and cannot be assigned; this holds only for
  // parts that are trivially copyable.
  each_part(reader.slot(), kept, [](const auto& from, auto& to) { std::memcpy(&to, &from, sizeof to); });
  return kept;
}

void set_identification(Reader& reader, const Identification& identified) {
  std::memcpy(reader.version_text, identified.version_text, sizeof reader.version_text);
  reader.header = identified.header;
  DrawingSlot& slot = reader.slot();
  each_part(slot, identified, [](auto& to, const auto& from) { std::memcpy(&to, &from, sizeof to); });
  slot.current_stream = &slot.main_stream;
  // No header is read on this path, so the stream is moved to where reading it would have ended.
  slot.main_stream.seek(identified.header_read_end);
}

}  // namespace karvel::detail
