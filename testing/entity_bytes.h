#pragma once
// Encodes entity records of every version from named values, for the
// entity section, block definitions and the extra entity section of a
// DrawingBuilder.
//
// EntityBytes writes exactly what it is given, in record order: the type
// byte (with the deleted bit), the flags, the stored length (counted unless
// set), the layer and option words, the extra flags byte, the extended
// data, the common optional fields and the type's own fields. Giving an
// optional part sets the flag bit that announces it; flags() adds bits of
// its own (for instance 0x04 for two-dimensional points with no elevation
// field, or 0x20 for an AC1006 entity in a block, which has no handle).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/header_variables.h"
#include "testing/bytes.h"

namespace karvel::testing {
using namespace karvel::detail;  // the reader's own records, which the helpers build and read

class EntityBytes {
 public:
  EntityBytes(std::int16_t version_index, std::uint8_t type) : version_(version_index), type_(type) {}

  // Record header.
  EntityBytes& deleted(bool on = true);
  EntityBytes& flags(std::uint8_t bits);  // ORed into the bits the parts imply
  EntityBytes& layer(std::uint16_t index);
  EntityBytes& options(std::uint16_t bits);
  EntityBytes& extra_flags(std::uint8_t bits);  // sets flags 0x40
  // One extended-data item (see the xdata_* functions); sets extra flags
  // 0x02. The byte count is the items' size unless xdata_count() says else.
  EntityBytes& xdata(const Bytes& item);
  EntityBytes& xdata_count(std::uint16_t count);
  // The stored record length, instead of the length of what is written.
  EntityBytes& stored_length(std::uint16_t length);

  // Common optional fields.
  EntityBytes& color(std::uint8_t c);          // flags 0x01
  EntityBytes& linetype(std::uint16_t index);  // flags 0x02; a word in AC1009, else a byte
  EntityBytes& elevation(double z);            // flags 0x04
  EntityBytes& thickness(double t);            // flags 0x08
  // flags 0x20: the length byte (the number of bytes unless given), then the bytes.
  EntityBytes& handle(const Bytes& bytes);
  EntityBytes& handle(std::int8_t length_byte, const Bytes& bytes);
  EntityBytes& extra_word(std::uint16_t word);  // extra flags 0x04

  // The type's own fields, in the order given.
  EntityBytes& u8(std::uint8_t v);
  EntityBytes& u16(std::uint16_t v);
  EntityBytes& u32(std::uint32_t v);
  EntityBytes& f64(double v);
  EntityBytes& xy(double x, double y);
  EntityBytes& xyz(double x, double y, double z);
  EntityBytes& string(const std::string& s);  // 16-bit length, then the bytes
  EntityBytes& raw(const Bytes& b);

  Bytes bytes() const;
  operator Bytes() const { return bytes(); }  // NOLINT: lets records go straight to add_entity

 private:
  std::int16_t version_;
  std::uint8_t type_;
  bool deleted_ = false;
  std::uint8_t flags_ = 0;
  std::uint16_t layer_ = 0, options_ = 0;
  std::optional<std::uint8_t> extra_flags_;
  Bytes xdata_;
  bool has_xdata_ = false;
  std::optional<std::uint16_t> xdata_count_;
  std::optional<std::uint16_t> stored_length_;
  std::optional<std::uint8_t> color_;
  std::optional<std::uint16_t> linetype_;
  std::optional<double> elevation_, thickness_;
  std::optional<Bytes> handle_;
  std::optional<std::uint16_t> extra_word_;
  Bytes fields_;
};

// Records that are not entities.
Bytes one_byte_record(std::uint8_t type_byte);  // types 0, 5, 6, 10, 25..127 (bit 7: deleted)
Bytes end_marker();
// A jump record: bit 31 of `target` set means an offset into the extra
// entity section, clear an absolute file offset. `length` is the stored
// record length; bytes beyond the eighth are written as zeros.
Bytes jump_record(std::uint32_t target, std::uint16_t length = 8, std::uint8_t flags = 0);
inline Bytes jump_to_extra(std::uint32_t offset) { return jump_record(offset | 0x80000000u); }
inline Bytes jump_to(std::int32_t file_offset) { return jump_record(static_cast<std::uint32_t>(file_offset)); }

// Extended-data items: the code byte, then the value.
Bytes xdata_string(const std::string& s);  // code 0, length byte then the bytes
Bytes xdata_word(std::int8_t code, std::uint16_t v);  // codes 1, 3, 70
Bytes xdata_control(bool opening);          // code 2
Bytes xdata_chunk(const Bytes& b);          // code 4, length byte then the bytes
Bytes xdata_handle(const Bytes& eight);     // code 5
Bytes xdata_point(std::int8_t code, const Point3& p);  // codes 10..13
Bytes xdata_real(std::int8_t code, double v);          // codes 40..42
Bytes xdata_long(std::int32_t v);                      // code 71
Bytes xdata_code_only(std::int8_t code);               // any code without a value

// Records the drafting program writes, with the fields every version has.
// Points are written with their z from AC1006 on.
Bytes line_record(std::int16_t version_index, const Point3& from, const Point3& to);
Bytes circle_record(std::int16_t version_index, const Point3& center, double radius);
Bytes text_record(std::int16_t version_index, const Point2& at, double height, const std::string& text);
Bytes block_begin_record(std::int16_t version_index, const Point2& base);
Bytes block_end_record(std::int16_t version_index);
Bytes block_reference_record(std::int16_t version_index, std::uint16_t block_index, const Point2& at);

// The view a viewport shows of model space, as the ACAD application's
// MVIEW list of its extended data holds it.
struct ViewportViewValues {
  Point3 target{0, 0, 0}, direction{0, 0, 1};
  double twist = 0.0, height = 1.0, center_x = 0.0, center_y = 0.0;
  std::uint16_t view_mode = 0;
  std::vector<std::uint16_t> frozen_layers;  // layer table indices
};
// The list's items as the drafting program writes them, from the
// application's name (index 0) to the list's closing brace.
std::vector<Bytes> view_items(const ViewportViewValues& view);
// A viewport of paper space (AC1009) with that list.
Bytes viewport_record(const Point2& center, double width, double height, std::uint16_t id, const ViewportViewValues& view);

}  // namespace karvel::testing
