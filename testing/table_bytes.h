#pragma once
// Encodes symbol table records of every version from named values, for
// DrawingBuilder::add_record. Each record is the common prefix (flags byte,
// 32-byte name and, in AC1009, the two-byte word behind the name) followed
// by the table's own fields; it ends with its last field and the builder
// pads it to the table's record size. A view, viewport or UCS that needs
// no more than a name and flags is view_record(v, ViewValues("TOP")).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/bytes.h"

namespace karvel::testing {

constexpr std::uint8_t kPurged = 0x80;

struct BlockValues {
  explicit BlockValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::uint32_t definition = 0;  // stored as given, top bits included
};

struct LayerValues {
  explicit LayerValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::int16_t color = 7;  // negative: the layer is off
  std::int8_t linetype_index = 0;
};

struct StyleValues {
  explicit StyleValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;  // bit 0 set: no second name
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::array<double, 4> reals{};
  std::uint8_t aux_byte = 0;
  std::string shape_name;   // 64-byte field
  std::string second_name;  // written with its NUL behind the shape name
};

struct LinetypeValues {
  explicit LinetypeValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::string description;  // 48-byte field
  std::uint8_t aux_byte = 'A';
  double pattern_length = 0.0;
  std::vector<double> elements;
  // The stored count byte, when it should not be the number of elements.
  std::optional<std::uint8_t> count_byte;
};

struct ViewValues {
  explicit ViewValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::array<double, 11> reals{};  // [4] to [10] written from AC1006 on
  std::array<double, 3> direction{0.0, 0.0, 1.0};
  std::uint8_t aux_byte = 0;   // AC1006 and AC1009
  std::uint16_t aux_word = 0;  // AC1006 and AC1009
};

struct VportValues {
  explicit VportValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::array<double, 25> reals{};
  std::array<std::uint16_t, 8> words{};
};

struct UcsValues {
  explicit UcsValues(std::string entry_name = "", std::uint8_t entry_flags = 0)
      : flags(entry_flags), name(std::move(entry_name)) {}
  std::uint8_t flags = 0;
  std::string name;
  std::uint16_t ac1009_word = 0;
  std::array<double, 9> reals{};
};

Bytes block_record(std::int16_t version_index, const BlockValues& v);
Bytes layer_record(std::int16_t version_index, const LayerValues& v);
Bytes style_record(std::int16_t version_index, const StyleValues& v);
Bytes linetype_record(std::int16_t version_index, const LinetypeValues& v);
Bytes view_record(std::int16_t version_index, const ViewValues& v);
Bytes vport_record(std::int16_t version_index, const VportValues& v);
Bytes ucs_record(std::int16_t version_index, const UcsValues& v);

// The records that most tests need, from their few listed values.
Bytes block_record(std::int16_t version_index, const std::string& name, std::uint32_t definition,
                   std::uint8_t flags = 0);
Bytes layer_record(std::int16_t version_index, const std::string& name, std::int16_t color,
                   std::int8_t linetype_index, std::uint8_t flags = 0);
Bytes style_record(std::int16_t version_index, const std::string& name, const std::string& shape_name,
                   std::uint8_t flags = 0);
Bytes linetype_record(std::int16_t version_index, const std::string& name, const std::string& description,
                      std::uint8_t flags = 0);

}  // namespace karvel::testing
