#pragma once
// The drawing reader: four drawing slots and the records that describe
// what was read last. All reader operations take the reader and act on its
// current slot; nothing of the reader lives in globals, so any number of
// readers may exist side by side.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "access/byte_source.h"
#include "reader/drawing_slot.h"
#include "access/record_buffer.h"
#include "format/entity_record.h"
#include "format/header_variables.h"
#include "format/table_records.h"

namespace karvel::detail {

struct Reader {
  std::array<DrawingSlot, 4> slots;
  std::int16_t current_slot = 0;  // karvel keeps it at 0

  char version_text[7] = {};
  HeaderVariables header;
  RecordBuffer record_buffer;
  TableRecords tables;  // the current record of each symbol table
  EntityRecord entity;  // the current entity
  int open_error = 0;   // errno of the last failed drawing_open

  DrawingSlot& slot() { return slots[static_cast<std::size_t>(current_slot)]; }
  const DrawingSlot& slot() const { return slots[static_cast<std::size_t>(current_slot)]; }
  Stream& stream() { return *slot().current_stream; }
};

// Opens `name` for its three streams: main_stream, block_stream and
// extra_stream with buffers of the given sizes, all reading one source.
// Returns 1 on success, 0 (nothing left open, open_error set) on failure.
int drawing_open(Reader& reader, const char* name, std::size_t main_size, std::size_t block_size,
                 std::size_t extra_size);
int drawing_open(Reader& reader, std::shared_ptr<const ByteSource> source, std::size_t main_size,
                 std::size_t block_size, std::size_t extra_size);
void drawing_close(Reader& reader);
// The errno of the first failed read on any of the three streams since
// the drawing was opened (0: none). Such a read looks like the end of the
// file to the reader.
int drawing_read_error(const Reader& reader);

// Reads the version string; for one of the five known versions sets
// version_index, reads the whole header and returns 1, otherwise 0.
int identify_drawing(Reader& reader);

// What identify_drawing leaves in a reader of a drawing: the version, the
// header and the section and table directories. A caller that opens
// several readers of the same bytes keeps it from the first, and sets
// each later reader from it instead of reading the header again.
struct Identification {
  char version_text[7] = {};
  std::int16_t version_index = VER_UNKNOWN;
  std::uint8_t header_prefix[14] = {};
  std::uint16_t header_level = 0;
  std::int64_t header_read_end = 0;
  SectionDirectory directory;
  TableDescriptor block_table, layer_table, style_table, linetype_table, view_table;
  TableDescriptor ucs_table, vport_table, table_8, table_9, table_10;
  HeaderVariables header;
};
Identification identification_of(const Reader& reader);
// Leaves an open reader as identify_drawing left the one `identified` was
// taken from (its main stream where the header ends), without a read.
void set_identification(Reader& reader, const Identification& identified);

// Primitive reads on the current stream.
inline int read_byte(Reader& r) { return r.stream().read_byte(); }
inline std::uint16_t read_word(Reader& r) { return r.stream().read_word(); }
inline std::int32_t read_long(Reader& r) { return r.stream().read_long(); }
inline double read_double(Reader& r) { return r.stream().read_double(); }
inline std::size_t read_bytes(Reader& r, void* dst, std::size_t n) { return r.stream().read_bytes(dst, n); }

}  // namespace karvel::detail
