#pragma once
// The fields each kind of table record stores, in the order of its bytes
// and of the bits of TableEntry::missing_fields: one visit per field of
// two records of the kind at once, which both field_names() and the
// comparison of a record read twice (table_loading.cpp) walk. Not
// installed.
#include <string_view>

#include "karvel/tables.h"

namespace karvel::detail {

template <class F>
void each_entry_field(const TableEntry& a, const TableEntry& b, F& f) {
  f("flags", a.flags, b.flags);
  f("name", a.name, b.name);
}

template <class F>
void each_table_field(const Layer& a, const Layer& b, F& f) {
  each_entry_field(a, b, f);
  f("color", a.color, b.color);
  f("linetype_index", a.linetype_index, b.linetype_index);
}

template <class F>
void each_table_field(const Linetype& a, const Linetype& b, F& f) {
  each_entry_field(a, b, f);
  f("description", a.description, b.description);
  f("alignment", a.alignment, b.alignment);
  f("pattern_length", a.pattern_length, b.pattern_length);
  f("pattern", a.pattern, b.pattern);  // its count byte with it
}

template <class F>
void each_table_field(const TextStyle& a, const TextStyle& b, F& f) {
  each_entry_field(a, b, f);
  f("height", a.height, b.height);
  f("width", a.width, b.width);
  f("oblique", a.oblique, b.oblique);
  f("generation", a.generation, b.generation);
  f("last_height", a.last_height, b.last_height);
  f("font", a.font, b.font);
  f("bigfont", a.bigfont, b.bigfont);
}

template <class F>
void each_table_field(const View& a, const View& b, F& f) {
  each_entry_field(a, b, f);
  f("height", a.height, b.height);
  f("center", a.center, b.center);
  f("width", a.width, b.width);
  f("direction", a.direction, b.direction);
  f("mode_byte", a.mode_byte, b.mode_byte);
  f("target", a.target, b.target);
  f("lens_length", a.lens_length, b.lens_length);
  f("front_clip", a.front_clip, b.front_clip);
  f("back_clip", a.back_clip, b.back_clip);
  f("twist", a.twist, b.twist);
  f("view_mode", a.view_mode, b.view_mode);
}

template <class F>
void each_table_field(const Ucs& a, const Ucs& b, F& f) {
  each_entry_field(a, b, f);
  f("origin", a.origin, b.origin);
  f("x_axis", a.x_axis, b.x_axis);
  f("y_axis", a.y_axis, b.y_axis);
}

template <class F>
void each_table_field(const Vport& a, const Vport& b, F& f) {
  each_entry_field(a, b, f);
  f("lower_left", a.lower_left, b.lower_left);
  f("upper_right", a.upper_right, b.upper_right);
  f("target", a.target, b.target);
  f("direction", a.direction, b.direction);
  f("twist", a.twist, b.twist);
  f("height", a.height, b.height);
  f("center", a.center, b.center);
  f("aspect_ratio", a.aspect_ratio, b.aspect_ratio);
  f("lens_length", a.lens_length, b.lens_length);
  f("front_clip", a.front_clip, b.front_clip);
  f("back_clip", a.back_clip, b.back_clip);
  f("view_mode", a.view_mode, b.view_mode);
  f("circle_zoom", a.circle_zoom, b.circle_zoom);
  f("fast_zoom", a.fast_zoom, b.fast_zoom);
  f("ucs_icon", a.ucs_icon, b.ucs_icon);
  f("snap_on", a.snap_on, b.snap_on);
  f("grid_on", a.grid_on, b.grid_on);
  f("snap_style", a.snap_style, b.snap_style);
  f("snap_isopair", a.snap_isopair, b.snap_isopair);
  f("snap_angle", a.snap_angle, b.snap_angle);
  f("snap_base", a.snap_base, b.snap_base);
  f("snap_spacing", a.snap_spacing, b.snap_spacing);
  f("grid_spacing", a.grid_spacing, b.grid_spacing);
}

template <class F>
void each_table_field(const Block& a, const Block& b, F& f) {
  each_entry_field(a, b, f);
  f("definition_offset", a.definition_offset, b.definition_offset);
}

// The bits of the fields that read differently in `zeros`, a record read
// with the bytes it lacks as zeros, and `padded`, the same read with them
// as another byte: the fields it did not hold whole.
template <class Record>
std::uint32_t fields_not_held(const Record& zeros, const Record& padded);

}  // namespace karvel::detail
