#pragma once
// The symbol tables: one typed record per table entry, in table order. The
// index of a record in its table is what entities and other records name.
#include "karvel/version.h"  // and the C++20 check
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "karvel/geometry.h"

namespace karvel {

// What every record starts with.
struct TableEntry {
  std::int64_t offset = 0;  // where the record lies in the file
  std::uint8_t flags = 0;   // as stored; bit 7 is `purged`
  bool purged = false;      // the entry was purged from the drawing and is no longer used
  std::string name;
  // A record shorter than the fields its table lays out for the
  // drawing's version (the table's record size too small for them) reads
  // the bytes it lacks as zeros: a bit for each field it did not hold
  // whole, in the order field_names() lists them for its kind; held()
  // asks by name. 0 for every whole record.
  std::uint32_t missing_fields = 0;
};

struct Layer : TableEntry {
  std::int16_t color = 0;  // 1..255; stored negative when the layer is off
  bool off = false;        // the stored colour is negative
  bool frozen = false;     // flags bit 0
  std::int16_t linetype_index = 0;
  std::string linetype;  // the name of that linetype, empty when the index names none
};

struct Linetype : TableEntry {
  std::string description;  // the pattern as text, "__ __ __"
  std::uint8_t alignment = 0;  // 'A' in every drawing seen
  double pattern_length = 0.0;
  // Dash lengths in drawing units: positive a dash, negative a gap, 0 a dot.
  std::vector<double> pattern;
};

// A text style, or a shape file when `is_shape_file` is set.
struct TextStyle : TableEntry {
  double height = 0.0;        // fixed text height, 0 when not fixed
  double width = 0.0;  // the width factor
  double oblique = 0.0;       // radians
  std::uint8_t generation = 0;  // 2 backwards, 4 upside down
  double last_height = 0.0;
  std::string font;           // the font or shape file name
  std::string bigfont;        // AC1009: the big font file, if any
  bool is_shape_file = false;  // flags bit 0
};

struct View : TableEntry {
  double height = 0.0;
  Vec2 center;
  double width = 0.0;
  Vec3 direction;
  // AC1006 and later.
  std::uint8_t mode_byte = 0;
  Vec3 target;
  double lens_length = 0.0, front_clip = 0.0, back_clip = 0.0, twist = 0.0;
  std::uint16_t view_mode = 0;
};

struct Ucs : TableEntry {
  Vec3 origin, x_axis, y_axis;
};

// A viewport configuration entry (the VPORT table), not a viewport entity.
struct Vport : TableEntry {
  Vec2 lower_left, upper_right;
  Vec3 target, direction;
  double twist = 0.0, height = 0.0;
  Vec2 center;
  double aspect_ratio = 0.0, lens_length = 0.0, front_clip = 0.0, back_clip = 0.0;
  Vec2 snap_base, snap_spacing, grid_spacing;
  double snap_angle = 0.0;
  std::uint16_t view_mode = 0, circle_zoom = 0, fast_zoom = 0, ucs_icon = 0, snap_on = 0, grid_on = 0,
                snap_style = 0, snap_isopair = 0;
  // The stored values in file order, for what the names above do not cover.
  double reals[25] = {};
  std::uint16_t words[8] = {};
};

// A block table entry. Its definition (the block begin, the entities, the
// block end) is walked with Drawing::block_entities.
struct Block : TableEntry {
  std::int64_t definition_offset = 0;  // in the file: the block section's start plus the stored offset
  Vec3 base_point;                     // from the definition's block begin
  std::string xref_path;               // AC1009: the external reference this block stands for
  bool anonymous() const { return !name.empty() && name[0] == '*'; }
};

// The fields a kind of table record stores, as its struct names them, in
// the order of the record's bytes and of the bits of missing_fields:
// "flags", "name", then the kind's own. What is made from them goes with
// them: a layer's off with its color, frozen with its flags, linetype
// with its linetype_index; a linetype's pattern with the count before it;
// a viewport configuration's reals and words with the names they hold. A
// block's base_point and xref_path come from its definition, not its
// record.
std::span<const std::string_view> field_names(const Layer&);
std::span<const std::string_view> field_names(const Linetype&);
std::span<const std::string_view> field_names(const TextStyle&);
std::span<const std::string_view> field_names(const View&);
std::span<const std::string_view> field_names(const Ucs&);
std::span<const std::string_view> field_names(const Vport&);
std::span<const std::string_view> field_names(const Block&);

// False where the record did not hold the field `name` (as field_names
// gives it) whole, which then reads as zero; true for every field of a
// whole record, and for a name its kind lacks.
template <class Record>
  requires std::derived_from<Record, TableEntry>
bool held(const Record& record, std::string_view name) {
  if (record.missing_fields == 0) return true;
  const std::span<const std::string_view> names = field_names(record);
  for (std::size_t i = 0; i < names.size() && i < 32; ++i)
    if (names[i] == name) return (record.missing_fields >> i & 1u) == 0;
  return true;
}

}  // namespace karvel
