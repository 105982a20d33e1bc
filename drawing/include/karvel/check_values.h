#pragma once
// The check values a drawing carries, and whether each matched. AC1009
// drawings of the drafting program end their header with a CRC of it,
// end every table record and every entity record with a CRC of the
// record, frame each table and section with constant sentinels, and end
// with a trailer that repeats the section directory and the table
// descriptors. Drawings of older versions, and those of other writers,
// may carry none: then nothing is compared and `carried` is false.
//
//   karvel::CheckValueReport report = drawing->check_values();
//   for (const karvel::CheckValue& v : report.mismatches) ...
//   karvel::RecordCheckValues records = drawing->record_check_values();
//   for (const karvel::Entity& e : drawing->entities(error))
//     if (records.carried() && !records.check(karvel::common(e)).matched) ...
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "karvel/diagnostics.h"
#include "karvel/entities.h"

namespace karvel {

enum class CheckValueKind : std::uint8_t {
  header_crc,  // the CRC that ends the header
  record_crc,  // the CRC that ends a table or entity record
  sentinel,    // the 16 constant bytes before or behind a table or section
  trailer,     // a field of the trailer, against the directory, the descriptors or its own CRC
};

// "header CRC", "record CRC", "sentinel", "trailer".
const char* check_value_kind_name(CheckValueKind kind);

// One check value that did not match.
struct CheckValue {
  CheckValueKind kind = CheckValueKind::header_crc;
  Section section = Section::header;
  // Where the damage is: the stored check value, the record it ends (for
  // a record CRC, the record's start) or, where the trailer and the
  // directory disagree and the trailer's own CRC holds, the directory's
  // field.
  std::int64_t offset = -1;
  std::string message;  // "layer table record 2 at 0x73B: its CRC does not match"
  std::string expected, found;  // hexadecimal, or a short text
};

struct CheckValueReport {
  bool carried = false;        // the drawing carries check values
  std::uint64_t matched = 0;   // those that matched
  std::uint64_t mismatch_count = 0;  // those that did not (at most 1000 kept)
  std::vector<CheckValue> mismatches;
};

// What a record's CRC says.
struct RecordCheck {
  bool matched = true;
  std::uint16_t stored = 0, computed = 0;
  bool inside_file = true;  // false when the record runs past the end of the file
};

// The CRCs of the entity records a walk yields, read from the drawing's
// bytes in large blocks; made by Drawing::record_check_values().
class RecordCheckValues {
 public:
  RecordCheckValues(RecordCheckValues&&) noexcept;
  RecordCheckValues& operator=(RecordCheckValues&&) noexcept;
  ~RecordCheckValues();

  // Whether the drawing's records carry CRCs.
  bool carried() const { return carried_; }
  // The CRC of the record `c` frames. One-byte records carry none and
  // always match.
  RecordCheck check(const EntityCommon& c) {
    if (c.size <= 2) return RecordCheck{};
    return check(c.offset, c.size);
  }
  RecordCheck check(std::int64_t offset, std::uint32_t size);

  struct Window;

 private:
  friend class Drawing;
  RecordCheckValues(bool carried, std::unique_ptr<Window> window);
  bool carried_ = false;
  std::unique_ptr<Window> window_;
};

}  // namespace karvel
