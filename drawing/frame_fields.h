#pragma once
// The framing walk's destination of the record layouts
// (entities/entity_layouts.h): of a record's fields it keeps the indices
// that name table records, whether an insert's attributes follow, and
// whether every number is finite; texts and the rest are passed over. The
// layouts take the same bytes as for the typed walk, so what the fields
// leave of the body is the same. Not installed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "drawing/entity_fields.h"
#include "entities/entity_layouts.h"
#include "entities/xdata_items.h"
#include "karvel/record_frames.h"

namespace karvel::detail::fields {

// The numbers an extended-data item holds after its code byte, by code
// byte: three for a point (codes 1010 to 1013), one for a real (1040 to
// 1042), none for the rest.
struct NumbersOfItems {
  std::uint8_t of_byte[256] = {};
  constexpr NumbersOfItems() {
    for (int byte = 0; byte < 256; ++byte) {
      const auto code = static_cast<std::int8_t>(byte);
      of_byte[byte] = code >= 10 && code <= 13 ? 3 : code >= 40 && code <= 42 ? 1 : 0;
    }
  }
};
inline constexpr NumbersOfItems kNumbersOfItems;

// What an item's numbers are read from where it holds fewer than three:
// zeros, which are finite.
alignas(8) inline constexpr std::uint8_t kNoNumbers[24] = {};

// A real as the file stores it, little-endian as the machine holds it.
inline double value_at(const std::uint8_t* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One destination for every kind: the layouts ask each for the fields it
// has, and those of every kind are taken alike.
class FrameOut {
 public:
  FrameOut(RecordFrame& frame, bool& sequence_open, const Drawing::Impl& d)
      : frame_(frame), open_(sequence_open), d_(d) {}

  // The points and reals of the extended data's items, which fill
  // `length` bytes from `items` (as the extended-data reads took them);
  // items[length] must be readable, as for the reads (the body's first
  // byte, or the byte behind the record, which the framing keeps in the
  // window, or the item buffer's). Without a branch on an item's kind:
  // extended data mixes them.
  void xdata_numbers(const std::uint8_t* items, std::size_t length) {
    double sum = 0.0;
    for (std::size_t at = 0; at < length;) {
      const std::uint8_t code = items[at];
      const unsigned numbers = kNumbersOfItems.of_byte[code];
      const std::uint8_t* const first = numbers != 0 ? items + at + 1 : kNoNumbers;
      const std::uint8_t* const more = numbers == 3 ? items + at + 9 : kNoNumbers;
      const double a = value_at(first), b = value_at(more), c = value_at(more + 8);
      sum += (a - a) + (b - b) + (c - c);
      // The size without a branch either: a counted item's length byte
      // masked in, none for any other.
      at += xdata::kItemSizes.base[code] + (items[at + 1] & xdata::kItemSizes.length_mask[code]);
    }
    sum_ += sum;
  }

  // Whether every number given so far is finite: v - v is 0 for a finite
  // v and NaN for NaN and the infinities, so the sum stays 0 exactly when
  // all are (no branch per number).
  bool finite() const { return sum_ == 0.0; }

  // The common fields.
  void reset_extrusion() {}
  void color(int) {}
  void linetype_index(std::uint16_t v) {
    frame_.linetype_index = v;
    frame_.linetype_named = !linetype_of(d_, v).empty();
  }
  void elevation(double v) { number(v); }
  void thickness(double v) { number(v); }
  void handle(std::int8_t, const std::uint8_t (&)[8]) {}
  void no_handle() {}
  void extra_word(std::uint16_t) {}
  void no_extra_word() {}
  void extrusion(const Point3& p) { number(p); }

  // The indices and sequences.
  void block_index(std::uint16_t v) { frame_.block_index = v; }
  void dimension_block(std::uint16_t v) { frame_.block_index = v; }
  void style_index(std::uint8_t v) { frame_.style_index = v; }
  void shape_style(std::uint8_t v) { frame_.style_index = v; }
  void attributes_follow(bool on) {
    frame_.attribs_follow = on;
    if (on) open_ = true;
  }
  void open_polyline(double) { open_ = true; }
  bool sequence_open() const { return open_; }
  void close_sequence() { open_ = false; }

  // The numbers.
  void point1(const Point3& p) { number(p); }
  void point2(const Point3& p) { number(p); }
  void point3(const Point3& p) { number(p); }
  void point4(const Point3& p) { number(p); }
  void base_point(const Point3& p) { number(p); }
  void defpoint(const Point3& p) { number(p); }
  void viewport_center(const Point3& p) { number(p); }
  void text_midpoint(const Point2& p, double z) {
    number(p);
    number(z);
  }
  void dimension_insert(const std::optional<Point2>& p, double z) {
    number(p);
    number(z);
  }
  void alignment_point(const std::optional<Point2>& p) { number(p); }
  void defpoint_with_z(unsigned, const std::optional<Point3>& p) { number(p); }
  void defpoint5(const std::optional<Point3>& p) { number(p); }
  void rotation(double v) { number(v); }
  void radius(double v) { number(v); }
  void size(double v) { number(v); }
  void height(double v) { number(v); }
  void width_factor(double v) { number(v); }
  void oblique(double v) { number(v); }
  void start_angle(double v) { number(v); }
  void end_angle(double v) { number(v); }
  void xscale(double v) { number(v); }
  void yscale(double v) { number(v); }
  void zscale(double v) { number(v); }
  void column_spacing(double v) { number(v); }
  void row_spacing(double v) { number(v); }
  void start_width(double v) { number(v); }
  void end_width(double v) { number(v); }
  void bulge(double v) { number(v); }
  void tangent(double v) { number(v); }
  void viewport_width(double v) { number(v); }
  void viewport_height(double v) { number(v); }
  void at_elevation(double v) { number(v); }
  void shape_xscale(const std::optional<double>& v) { number(v); }
  void shape_oblique(const std::optional<double>& v) { number(v); }
  void vertex_start_width(const std::optional<double>& v) { number(v); }
  void vertex_end_width(const std::optional<double>& v) { number(v); }
  void leader_length(const std::optional<double>& v) { number(v); }
  void dimension_angle(const std::optional<double>& v) { number(v); }
  void oblique_angle(const std::optional<double>& v) { number(v); }
  void text_rotation(const std::optional<double>& v) { number(v); }
  void horizontal_direction(const std::optional<double>& v) { number(v); }

  // What no check reads.
  void shape_number(std::uint8_t) {}
  void generation(std::uint8_t) {}
  void halign(std::uint8_t) {}
  void valign(std::uint8_t) {}
  void attribute_flags(std::uint8_t) {}
  void field_length(std::uint8_t) {}
  void text(std::string_view) {}
  void default_value(std::string_view) {}
  void prompt(std::string_view) {}
  void tag(std::string_view) {}
  void value(std::string_view) {}
  void xref_path(std::string_view) {}
  void block_name(std::string_view) {}
  void dimension_text(std::string_view) {}
  void column_count(std::uint16_t) {}
  void row_count(std::uint16_t) {}
  void polyline_flags(std::uint8_t) {}
  void m_count(std::uint16_t) {}
  void n_count(std::uint16_t) {}
  void m_density(std::uint16_t) {}
  void n_density(std::uint16_t) {}
  void smooth_type(std::uint16_t) {}
  void vertex_flags(std::uint8_t) {}
  void no_faces() {}
  void face_vertex(unsigned, std::uint16_t) {}
  void edge_flags(std::uint16_t) {}
  void dimtype(std::uint8_t) {}
  void dimstyle_index(const std::optional<std::int16_t>&) {}
  void viewport_id(std::uint16_t) {}

  // The layouts' dispatch asks for the destination of each kind.
  FrameOut& line() { return *this; }
  FrameOut& point() { return *this; }
  FrameOut& circle() { return *this; }
  FrameOut& shape() { return *this; }
  FrameOut& text() { return *this; }
  FrameOut& arc() { return *this; }
  FrameOut& trace() { return *this; }
  FrameOut& solid() { return *this; }
  FrameOut& block_begin() { return *this; }
  FrameOut& insert() { return *this; }
  FrameOut& attribute_definition() { return *this; }
  FrameOut& attribute() { return *this; }
  FrameOut& sequence_end() { return *this; }
  FrameOut& polyline() { return *this; }
  FrameOut& vertex() { return *this; }
  FrameOut& line3d() { return *this; }
  FrameOut& face3d() { return *this; }
  FrameOut& dimension() { return *this; }
  FrameOut& viewport() { return *this; }

 private:
  void number(double v) { sum_ += v - v; }
  void number(const Point2& p) { sum_ += (p.x - p.x) + (p.y - p.y); }
  void number(const Point3& p) { sum_ += (p.x - p.x) + (p.y - p.y) + (p.z - p.z); }
  template <class T>
  void number(const std::optional<T>& v) {
    if (v) number(*v);
  }

  RecordFrame& frame_;
  bool& open_;
  const Drawing::Impl& d_;
  double sum_ = 0.0;
};

}  // namespace karvel::detail::fields
