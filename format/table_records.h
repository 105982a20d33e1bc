#pragma once
// The current record of each symbol table: one reader-wide instance per
// table, overwritten by each read of that table and by nothing else.
#include <cstdint>

#include "format/header_variables.h"

namespace karvel::detail {

// Bit 7 of every record's flags byte: the entry was purged from the drawing.
constexpr std::uint8_t kPurgedFlag = 0x80;

// Names are 32-byte fields; a name that fills its field has no NUL there,
// so the held text has room for 32 characters and the terminator.
constexpr int kTableNameSize = 33;

struct BlockRecord {
  std::uint8_t flags = 0;
  bool purged = false;
  char name[kTableNameSize] = {};
  // The definition offset itself is kept per drawing, in
  // DrawingSlot::block_definition, where start_block_walk needs it.
};

struct LayerRecord {
  std::uint8_t flags = 0;
  bool purged = false;
  char name[kTableNameSize] = {};
  std::int16_t color = 0;           // negative: the layer is off
  std::int16_t linetype_index = 0;  // position in the linetype table
};

struct StyleRecord {
  std::uint8_t flags = 0;  // bit 0 set: the record has no second name
  bool purged = false;
  char name[kTableNameSize] = {};
  double reals[4] = {};
  std::uint8_t aux_byte = 0;
  char shape_name[64] = {};  // a 64-byte field, kept up to 63 characters
  // Runs from its offset to the record's end; the record buffer holds
  // 1288 bytes and the field starts at offset 130 at the earliest.
  char second_name[1160] = {};
};

struct LinetypeRecord {
  std::uint8_t flags = 0;
  bool purged = false;
  char name[kTableNameSize] = {};
  char description[48] = {};  // a 48-byte field, kept up to 47 characters
  std::uint8_t aux_byte = 0;
  std::int16_t element_count = 0;  // a signed byte: at most 127
  double reals[1] = {};
  double elements[127] = {};
};

struct ViewRecord {
  std::uint8_t flags = 0;  // the purged bit of views is not looked at
  char name[kTableNameSize] = {};
  double reals[11] = {};
  Point3 direction;
  std::uint8_t aux_byte = 0;
  std::uint16_t aux_word = 0;
};

struct VportRecord {
  std::uint8_t flags = 0;  // bit 7 cleared; it is held in purged
  bool purged = false;
  char name[kTableNameSize] = {};
  double reals[25] = {};
  std::uint16_t words[8] = {};
};

struct UcsRecord {
  std::uint8_t flags = 0;
  bool purged = false;
  char name[kTableNameSize] = {};
  double reals[9] = {};
};

struct TableRecords {
  BlockRecord block;
  LayerRecord layer;
  StyleRecord style;
  LinetypeRecord linetype;
  ViewRecord view;
  VportRecord vport;
  UcsRecord ucs;
  // The word that AC1009 records carry behind the name, shared by all
  // tables; no listing uses it.
  std::uint16_t ac1009_word = 0;
};

}  // namespace karvel::detail
