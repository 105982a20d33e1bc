#pragma once
// The state of one open drawing: its three streams and what the header,
// the table reader and the entity scan keep about it.
#include <cstdint>

#include "access/stream.h"
#include "format/section_directory.h"

namespace karvel::detail {

// The version text that begins every drawing: "AC1002" and the like.
inline constexpr std::int64_t kVersionTextSize = 6;

enum VersionIndex : std::int16_t {
  VER_UNKNOWN = -1,
  VER_AC1002 = 0,
  VER_AC1003 = 1,
  VER_AC1004 = 2,
  VER_AC1006 = 3,
  VER_AC1009 = 4,
};

struct DrawingSlot {
  Stream main_stream;   // header, tables and the entity section
  Stream extra_stream;  // the extra entity section
  Stream block_stream;  // where jumps lead during a block walk
  Stream* current_stream = &main_stream;

  std::int16_t version_index = VER_UNKNOWN;
  std::uint8_t header_prefix[14] = {};
  std::uint16_t header_level = 0;
  // The first byte behind the header as it is read (the version, level
  // and layout decide it, not the file): 0x3D5 in AC1003 drawings, 0x51E in
  // AC1006 ones, whose read takes the table 8 group even where a level
  // below 160 leaves it out.
  std::int64_t header_read_end = 0;
  SectionDirectory directory;

  TableDescriptor block_table, layer_table, style_table, linetype_table, view_table;
  TableDescriptor ucs_table, vport_table, table_8, table_9, table_10;

  bool block_walk = false;
  bool sequence_open = false;

  // Table reader: where the next block record lies, and the definition
  // offset of the block record read last.
  std::int32_t block_table_pos = 0;
  std::uint32_t block_definition = 0;

  // Entity scan: the target of the last jump record, and the bytes of the
  // records framed since the walk began (a well-formed walk frames each
  // byte of the file at most once, so more than the file size means a
  // cycle).
  std::int32_t jump_target = 0;
  std::int64_t walk_bytes = 0;

  DrawingSlot() = default;
  DrawingSlot(const DrawingSlot&) = delete;
  DrawingSlot& operator=(const DrawingSlot&) = delete;
};

}  // namespace karvel::detail
