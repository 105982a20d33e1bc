/*
 * Appends the fields of a table record one after another, starting with the shared prefix. No
 * offsets are kept, so the order of the put calls is the record layout. The overloads with loose
 * arguments fill a value struct and pass it to the full encoder, which leaves one place per table
 * to change.
 */
#include "testing/table_bytes.h"

namespace karvel::testing {
namespace {

// AC1009 records carry a word behind the name, which moves every field
// after it on by two bytes.
Bytes prefix(std::int16_t version_index, std::uint8_t flags, const std::string& name, std::uint16_t word) {
  // The name starts at byte 1, so a table's own fields start at byte 33, or at 35 in AC1009.
  // Earlier versions ignore the word.
  Bytes b;
  put_u8(b, flags);
  put_text(b, name, 32);
  if (version_index >= 4) put_u16(b, word);
  return b;
}

}  // namespace

Bytes block_record(std::int16_t version_index, const BlockValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  put_u32(b, v.definition);
  return b;
}

Bytes layer_record(std::int16_t version_index, const LayerValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  // The cast keeps the sign bits: color -1 is stored as 0xFFFF.
  put_u16(b, static_cast<std::uint16_t>(v.color));
  put_u8(b, static_cast<std::uint8_t>(v.linetype_index));
  return b;
}

Bytes style_record(std::int16_t version_index, const StyleValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  // The aux byte sits between the third and fourth real, so the reals can't be written in one
  // loop.
  for (int k = 0; k < 3; ++k) put_f64(b, v.reals[k]);
  put_u8(b, v.aux_byte);
  put_f64(b, v.reals[3]);
  put_text(b, v.shape_name, 64);
  // The width follows the name, so the record length varies; an empty name still adds one byte.
  put_text(b, v.second_name, v.second_name.size() + 1);
  return b;
}

Bytes linetype_record(std::int16_t version_index, const LinetypeValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  put_text(b, v.description, 48);
  put_u8(b, v.aux_byte);
  // A given count changes only this byte; all elements are still written. Without one, the size is
  // cut to 8 bits, so 300 elements would store 44.
  put_u8(b, v.count_byte.value_or(static_cast<std::uint8_t>(v.elements.size())));
  put_f64(b, v.pattern_length);
  for (double e : v.elements) put_f64(b, e);
  return b;
}

Bytes view_record(std::int16_t version_index, const ViewValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  for (int k = 0; k < 4; ++k) put_f64(b, v.reals[k]);
  for (double c : v.direction) put_f64(b, c);
  // Earlier versions end after the direction. From index 3 on, 60 more bytes follow.
  if (version_index >= 3) {
    put_u8(b, v.aux_byte);
    put_u8(b, 0);
    for (int k = 4; k <= 10; ++k) put_f64(b, v.reals[k]);
    put_u16(b, v.aux_word);
  }
  return b;
}

Bytes vport_record(std::int16_t version_index, const VportValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  // The eight words split the reals into 18 before and 7 behind, 216 bytes in all after the
  // prefix.
  for (int k = 0; k < 18; ++k) put_f64(b, v.reals[k]);
  for (std::uint16_t w : v.words) put_u16(b, w);
  for (int k = 18; k < 25; ++k) put_f64(b, v.reals[k]);
  return b;
}

Bytes ucs_record(std::int16_t version_index, const UcsValues& v) {
  Bytes b = prefix(version_index, v.flags, v.name, v.ac1009_word);
  for (double r : v.reals) put_f64(b, r);
  return b;
}

Bytes block_record(std::int16_t version_index, const std::string& name, std::uint32_t definition,
                   std::uint8_t flags) {
  // Fields without an argument keep their defaults, so the AC1009 word is 0 here.
  BlockValues v(name, flags);
  v.definition = definition;
  return block_record(version_index, v);
}

Bytes layer_record(std::int16_t version_index, const std::string& name, std::int16_t color,
                   std::int8_t linetype_index, std::uint8_t flags) {
  LayerValues v(name, flags);
  v.color = color;
  v.linetype_index = linetype_index;
  return layer_record(version_index, v);
}

Bytes style_record(std::int16_t version_index, const std::string& name, const std::string& shape_name,
                   std::uint8_t flags) {
  StyleValues v(name, flags);
  v.shape_name = shape_name;
  return style_record(version_index, v);
}

Bytes linetype_record(std::int16_t version_index, const std::string& name, const std::string& description,
                      std::uint8_t flags) {
  LinetypeValues v(name, flags);
  v.description = description;
  return linetype_record(version_index, v);
}

}  // namespace karvel::testing
