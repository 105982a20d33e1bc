#pragma once
// Writes a drawing header of any version and level from named values. The
// writer places every field at the offset it has when all optional groups
// are present, moved down by the groups that the version and level leave
// out, so it checks the reader's field-by-field pass from the other side.
#include <cstdint>

#include "format/header_variables.h"
#include "format/section_directory.h"
#include "testing/bytes.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

enum TableId { kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable,
               kUcsTable, kVportTable, kTable8, kTable9, kTable10, kTableIdCount };

struct HeaderImage {
  std::int16_t version_index = 4;
  std::uint16_t header_level = 205;  // as stored in the file
  SectionDirectory directory;         // as stored (top bits and 0 kept)
  TableDescriptor tables[kTableIdCount];
  HeaderVariables vars;
};

// The level that a header of this version is read with (AC1006 headers are
// read as level 160 or above).
std::uint16_t effective_level(std::int16_t version_index, std::uint16_t stored_level);
// The offset of the first byte behind the header as written, where the
// entity section starts. An AC1006 header stored with a level up to 159
// (real ones store 158) lacks the 12 bytes of the table 8 group and ends at
// 0x512; from 160 on it holds them and ends at 0x51E.
std::size_t header_end(std::int16_t version_index, std::uint16_t stored_level);
// The offset at which the header read stops: header_end, except for an
// AC1006 header below level 160, whose read takes 12 bytes of what follows
// as the table 8 group and stops at 0x51E.
std::size_t header_read_end(std::int16_t version_index, std::uint16_t stored_level);
// The level that the drafting program wrote in each version's blank drawing
// (158 for AC1006, as all real AC1006 drawings hold).
std::uint16_t default_level(std::int16_t version_index);

// The checksum that ends an AC1009 header: CRC-16 (reflected polynomial
// 0xA001, started at 0xC0C1) of the first `length` bytes of the file.
std::uint16_t header_checksum(const Bytes& file, std::size_t length);

// The header; an AC1009 one ends with its checksum, as real drawings do
// (vars.header_crc is not written).
Bytes write_header(const HeaderImage& image);

}  // namespace karvel::testing
