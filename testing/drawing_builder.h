#pragma once
// Builds whole drawing files for tests, samples, benchmarks and fuzzing
// seeds: a header of any version and level from named values, then the
// entity section, the symbol tables, the block definition section and the
// extra entity section, in the order the drafting program writes them.
//
// Layout of a built file:
//   header | entity section | tables | block section | extra section
// The entity section starts right behind the header, so main_position()
// is known while records are added (jump records need absolute offsets).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "testing/bytes.h"
#include "testing/header_image.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

class DrawingBuilder {
 public:
  explicit DrawingBuilder(std::int16_t version_index);
  DrawingBuilder(std::int16_t version_index, std::uint16_t header_level);

  std::int16_t version_index() const { return version_; }
  std::uint16_t header_level() const { return level_; }

  // AC1009: writes the check values that the drafting program writes
  // (format/check_values.h): a sentinel before and behind the entity
  // section, each of the ten tables and the block and extra sections, a
  // CRC ending every table record and every entity record (its stored
  // length counting it), and the trailer. Set it before adding records.
  // The header's own CRC is written either way, as it always was.
  void write_check_values(bool on = true) { check_values_ = on && version_ == 4; }
  bool writes_check_values() const { return check_values_; }

  // The drawing variables written into the header.
  HeaderVariables vars;

  // Symbol tables (kBlockTable .. kVportTable). Each record is padded with
  // zeros or cut to the table's record size.
  void set_record_size(TableId table, std::uint16_t size);
  void add_record(TableId table, const Bytes& record);
  // The stored record count, instead of the number of records added.
  void set_record_count(TableId table, std::uint32_t count);
  // Offset of the first record written into the descriptor, instead of
  // where the records really lie.
  void set_table_start(TableId table, std::int32_t start);

  // Entity section records, in file order.
  void add_entity(const Bytes& record);
  std::int32_t main_position() const;  // absolute offset of the next record
  // Records of the block definition section; block_position() is the
  // offset of the next one from the section's start.
  void add_block_entity(const Bytes& record);
  std::uint32_t block_position() const { return static_cast<std::uint32_t>(blocks_.size()); }
  // Records of the extra entity section; extra_position() is the offset of
  // the next one from the section's start.
  void add_extra_entity(const Bytes& record);
  std::uint32_t extra_position() const { return static_cast<std::uint32_t>(extra_.size()); }

  // Called on the finished directory before it is written: tests damage or
  // reshape it here (extra_start 0, masked size bits, offsets past the end).
  std::function<void(SectionDirectory&)> adjust_directory;

  // Where a table's first record lies in the built file.
  std::int32_t table_position(TableId table) const;

  Bytes build() const;
  // Writes the drawing to `path`; returns false on failure.
  bool write_to(const std::string& path) const;

 private:
  struct Table {
    std::uint16_t record_size = 0;
    std::vector<Bytes> records;
    std::optional<std::uint32_t> count;
    std::optional<std::int32_t> start;
  };

  std::int16_t version_;
  std::uint16_t level_;
  bool check_values_ = false;
  std::array<Table, kTableIdCount> tables_;
  Bytes entities_, blocks_, extra_;
};

// An entity record with the CRC that ends it in a drawing with check
// values: its stored length grown by 2 and the CRC of the record behind
// it. One-byte records, jumps and the end marker are left as they are.
Bytes with_record_check_value(const Bytes& record);

// The record size that the drafting program uses for each table.
std::uint16_t default_record_size(std::int16_t version_index, TableId table);

}  // namespace karvel::testing
