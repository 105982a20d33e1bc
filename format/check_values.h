#pragma once
// The check values that AC1009 drawings of the drafting program carry, as
// every real AC1009 drawing holds them (all of level 205):
// - the last word of the header is the CRC of every byte before it;
// - every record of the ten tables and every entity record (the entity,
//   block and extra sections) ends with the CRC of its other bytes, which
//   its stored length and the table's record size count;
// - each table and section lies between two sentinels of 16 constant bytes,
//   the one behind a run the complement of the one before it; the sentinel
//   before the entity section stands right behind the header;
// - the file ends with a trailer between two sentinels, which repeats the
//   section directory and the table descriptors and ends with its own
//   offset and CRC.
// CRCs are CRC-16 with the reflected polynomial 0xA001, started at 0xC0C1.
// Drawings of the older versions carry none of them.
#include <array>
#include <cstddef>
#include <cstdint>

namespace karvel::detail::check_values {

inline constexpr std::uint16_t kCrcStart = 0xC0C1;

namespace detail {
struct CrcTables {
  std::uint16_t t[8][256];
};
constexpr CrcTables make_crc_tables() {
  CrcTables tables{};
  for (int b = 0; b < 256; ++b) {
    std::uint16_t c = static_cast<std::uint16_t>(b);
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
    tables.t[0][b] = c;
  }
  // Table k advances a byte by k more zero bytes, so that eight bytes are
  // taken at once.
  for (int k = 1; k < 8; ++k)
    for (int b = 0; b < 256; ++b) {
      const std::uint16_t prev = tables.t[k - 1][b];
      tables.t[k][b] = static_cast<std::uint16_t>((prev >> 8) ^ tables.t[0][prev & 0xFF]);
    }
  return tables;
}
inline constexpr CrcTables kCrcTables = make_crc_tables();
}  // namespace detail

// The CRC of `n` bytes, continued from `crc`.
inline std::uint16_t crc16(const std::uint8_t* bytes, std::size_t n, std::uint16_t crc = kCrcStart) {
  const auto& t = detail::kCrcTables.t;
  std::uint32_t c = crc;
  while (n >= 8) {
    const std::uint32_t lo = (c ^ bytes[0]) & 0xFF, hi = ((c >> 8) ^ bytes[1]) & 0xFF;
    c = static_cast<std::uint32_t>(t[7][lo] ^ t[6][hi] ^ t[5][bytes[2]] ^ t[4][bytes[3]] ^ t[3][bytes[4]] ^
                                   t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]]);
    bytes += 8;
    n -= 8;
  }
  while (n-- > 0) c = (c >> 8) ^ t[0][(c ^ *bytes++) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

using Sentinel = std::array<std::uint8_t, 16>;

// The runs that sentinels frame, in the order the drafting program writes
// them: the entity section, the ten tables, the block and extra sections,
// and the trailer.
enum class Run : std::uint8_t {
  entities, block_table, layer_table, style_table, linetype_table, view_table, ucs_table, vport_table,
  table_8, table_9, table_10, blocks, extra_entities, trailer,
};
inline constexpr std::size_t kRunCount = 14;

// The sentinel before each run; the one behind it is its complement.
inline constexpr Sentinel kSentinelBefore[kRunCount] = {
    {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30, 0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01},
    {0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E, 0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB},
    {0x0E, 0xC4, 0x64, 0x6F, 0xBB, 0x1D, 0xD3, 0x8B, 0x00, 0x49, 0xC2, 0xEF, 0x18, 0xEA, 0x6F, 0xFB},
    {0xE2, 0x3E, 0xC1, 0x82, 0x43, 0x9F, 0x61, 0x77, 0x50, 0xAB, 0xC7, 0x66, 0x96, 0x00, 0x06, 0x18},
    {0xAC, 0x90, 0x1A, 0xCA, 0x1C, 0xBD, 0x95, 0x15, 0x16, 0x16, 0x4C, 0x14, 0xCE, 0x18, 0x88, 0xAF},
    {0xC1, 0x3C, 0xAA, 0x56, 0x68, 0xF4, 0xB4, 0x1E, 0x4B, 0x74, 0xF4, 0x08, 0x42, 0x4D, 0xBF, 0xA5},
    {0x60, 0x4A, 0xFA, 0x3D, 0x84, 0x90, 0xCC, 0x5B, 0xEF, 0xE7, 0xD6, 0xA5, 0x7F, 0x1E, 0x61, 0xCD},
    {0xF6, 0xED, 0x44, 0x61, 0x2A, 0xDC, 0xE4, 0x7B, 0x4E, 0xB9, 0x2B, 0xBB, 0x66, 0x60, 0x63, 0x8D},
    {0xE1, 0x25, 0xC2, 0x50, 0x36, 0x68, 0x6C, 0x0C, 0x3B, 0xD3, 0x5D, 0x56, 0xC1, 0x79, 0x1C, 0x3A},
    {0xB4, 0x18, 0x3E, 0x42, 0xC9, 0x9F, 0xFF, 0xE5, 0xB6, 0xE2, 0xCB, 0xB3, 0x75, 0xC3, 0xC3, 0xB0},
    {0xE0, 0xCA, 0x36, 0x7C, 0xCE, 0xE7, 0x58, 0x6F, 0x2B, 0x7D, 0x74, 0x55, 0x05, 0xF1, 0x44, 0x7F},
    {0x72, 0x2B, 0x7D, 0xEC, 0x3E, 0x8C, 0x88, 0x6C, 0x7A, 0x72, 0x0A, 0xFD, 0xC8, 0x6C, 0x84, 0x26},
    {0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9, 0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17},
    {0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19},
};

inline constexpr Sentinel sentinel_after(Run run) {
  Sentinel s = kSentinelBefore[static_cast<std::size_t>(run)];
  for (auto& b : s) b = static_cast<std::uint8_t>(~b);
  return s;
}
inline constexpr const Sentinel& sentinel_before(Run run) { return kSentinelBefore[static_cast<std::size_t>(run)]; }

inline constexpr std::int64_t kSentinelSize = 16;

// The trailer, behind its sentinel: a word 16, its length (138, up to and
// with its CRC), entity start, entity end, block start and extra start as
// the directory has them, 10 bytes not established, the number of table
// entries (10), an entry per table (an identifier, the record size, the
// record count's low 16 bits, the start), the offset of its own sentinel
// and the CRC of everything from the first word on.
inline constexpr std::int64_t kTrailerLength = 138;
inline constexpr std::uint16_t kTrailerFirstWord = 16;
inline constexpr std::size_t kTrailerTables = 10;
inline constexpr std::int64_t kTrailerSectionsAt = 4, kTrailerCountAt = 30, kTrailerEntriesAt = 32;
inline constexpr std::int64_t kTrailerEntrySize = 10;
inline constexpr std::int64_t kTrailerOffsetAt = 132, kTrailerCrcAt = 136;
// The identifier of each table's entry, in table order (4 is not used).
inline constexpr std::uint16_t kTrailerTableId[kTrailerTables] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
// The trailer with both its sentinels.
inline constexpr std::int64_t kTrailerBlock = kSentinelSize + kTrailerLength + kSentinelSize;

}  // namespace karvel::detail::check_values
