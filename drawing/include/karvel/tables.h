#pragma once
// The symbol tables: one typed record per table entry, in table order. The
// index of a record in its table is what entities and other records name.
#include "karvel/version.h"  // and the C++20 check
#include <cstdint>
#include <string>
#include <vector>

#include "karvel/geometry.h"

namespace karvel {

// What every record starts with.
struct TableEntry {
  std::int64_t offset = 0;  // where the record lies in the file
  std::uint8_t flags = 0;   // as stored; bit 7 is `purged`
  bool purged = false;      // the entry was purged from the drawing and is no longer used
  std::string name;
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

}  // namespace karvel
