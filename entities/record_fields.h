/*
 * Stores each value that a record layout hands over straight into the current entity, while the
 * open or closed state of a sequence goes to the drawing slot. The accessors named after entity
 * types all return this same object, so a layout picks its destination by type and then calls
 * setters on it. Nothing is buffered: the last call for a field wins, and a field whose setter is
 * not called is left alone. Some setters share a field, such as point1.z, rotation or start_width,
 * so the order of calls can matter. Optional arguments stand for values that a record may lack.
 */
#pragma once
// The reports' destination of the record layouts: the reader's current
// entity (format/entity_record.h), as the reports and the reader's tests
// read it. A field a record does not carry keeps what an earlier record
// left in it where the entity record says so (the shape's x scale and
// oblique angle, the handle, the vertex indices); every other field is
// set to its default. Opening and closing sequences is noted in the slot.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "format/entity_record.h"
#include "reader/drawing_slot.h"

namespace karvel::detail {

class RecordFields {
 public:
  // Both references are kept, so the entity and the slot must outlive this object.
  RecordFields(EntityRecord& e, DrawingSlot& slot) : e_(e), slot_(slot) {}

  // Every layout writes here.
  RecordFields& line() { return *this; }
  RecordFields& point() { return *this; }
  RecordFields& circle() { return *this; }
  RecordFields& shape() { return *this; }
  RecordFields& text() { return *this; }
  RecordFields& arc() { return *this; }
  RecordFields& trace() { return *this; }
  RecordFields& solid() { return *this; }
  RecordFields& block_begin() { return *this; }
  RecordFields& insert() { return *this; }
  RecordFields& attribute_definition() { return *this; }
  RecordFields& attribute() { return *this; }
  RecordFields& sequence_end() { return *this; }
  RecordFields& polyline() { return *this; }
  RecordFields& vertex() { return *this; }
  RecordFields& line3d() { return *this; }
  RecordFields& face3d() { return *this; }
  RecordFields& dimension() { return *this; }
  RecordFields& viewport() { return *this; }

  // The common fields.
  void reset_extrusion() { e_.extrusion = Point3{}; }
  // Stored values of -3, 0 and 5 end as 0, -1 and 5.
  void color(int stored) { e_.color = static_cast<std::int16_t>(stored < 0 ? 0 : stored == 0 ? -1 : stored); }
  void linetype_index(std::uint16_t v) { e_.linetype_index = v; }
  void elevation(double v) { e_.elevation = v; }
  void thickness(double v) { e_.thickness = v; }
  void handle(std::int8_t length, const std::uint8_t (&bytes)[8]) {
    e_.handle_length = length;
    // All 8 bytes are copied whatever the length says, so nothing of an earlier handle is left
    // mixed in.
    std::memcpy(e_.handle, bytes, 8);
  }
  void no_handle() {}
  void extra_word(std::uint16_t w) {
    e_.extra_word = w;
    // The flag is set here but not cleared; storing the record's header does that. A word of 1
    // gives true, while 2 is kept with the flag still false.
    if (w & 0x0001) e_.extra_word_flag = true;
  }
  void no_extra_word() {}
  // Three doubles into extrusion; extrusion_set tells whether any is not 0.
  void extrusion(const Point3& p) {
    e_.extrusion = p;
    // A -0.0 counts as 0, while a NaN compares unequal and so counts as set.
    e_.extrusion_set = !(p.x == 0.0 && p.y == 0.0 && p.z == 0.0);
  }

  // The points and values that several types share.
  void point1(const Point3& p) { e_.point1 = p; }
  void point2(const Point3& p) { e_.point2 = p; }
  void point3(const Point3& p) { e_.point3 = p; }
  void point4(const Point3& p) { e_.point4 = p; }
  // Changes z alone, so it has to come after point1 where both are called, or point1 would
  // overwrite it.
  void at_elevation(double z) { e_.point1.z = z; }
  void rotation(double v) { e_.rotation = v; }
  void radius(double v) { e_.radius = v; }
  void height(double v) { e_.height = v; }

  void size(double v) { e_.size = v; }
  // Kept in a signed byte: 200 is stored as -56 and must be cast back to unsigned to get the
  // number.
  void shape_number(std::uint8_t v) { e_.byte1 = static_cast<std::int8_t>(v); }
  void shape_style(std::uint8_t v) { e_.byte2 = v; }
  void shape_xscale(std::optional<double> v) {
    if (v) e_.shape_xscale = *v;
  }
  void shape_oblique(std::optional<double> v) {
    if (v) e_.shape_oblique = *v;
  }

  void text(std::string_view s) { copy(e_.text, s); }
  void width_factor(double v) { e_.width_factor = v; }
  void oblique(double v) { e_.oblique = v; }
  void style_index(std::uint8_t v) { e_.style_index = v; }
  void generation(std::uint8_t v) { e_.generation = v; }
  void halign(std::uint8_t v) { e_.horizontal_alignment = v; }
  void valign(std::uint8_t v) { e_.vertical_alignment = v; }
  void alignment_point(std::optional<Point2> p) { e_.alignment_point = p.value_or(Point2{}); }

  void start_angle(double v) { e_.start_angle = v; }
  void end_angle(double v) { e_.end_angle = v; }

  void base_point(const Point3& p) { e_.base_point = p; }
  void xref_path(std::string_view s) { copy(e_.xref_path, s); }
  void block_name(std::string_view s) { copy(e_.block_extra_string, s); }

  void attributes_follow(bool on) {
    e_.sequence_follows = on;
    // False does not close a sequence that is already open; that is left to close_sequence.
    if (on) slot_.sequence_open = true;
  }
  void block_index(std::uint16_t v) { e_.block_index = v; }
  void xscale(double v) { e_.x_scale = v; }
  void yscale(double v) { e_.y_scale = v; }
  void zscale(double v) { e_.z_scale = v; }
  void column_count(std::uint16_t v) { e_.column_count = v; }
  void row_count(std::uint16_t v) { e_.row_count = v; }
  void column_spacing(double v) { e_.column_spacing = v; }
  void row_spacing(double v) { e_.row_spacing = v; }

  void default_value(std::string_view s) { copy(e_.t15_string1, s); }
  void prompt(std::string_view s) { copy(e_.t15_string2, s); }
  void tag(std::string_view s) { copy(e_.shared_string, s); }
  void attribute_flags(std::uint8_t v) { e_.shared_byte = v; }
  void value(std::string_view s) { copy(e_.t16_string, s); }
  void field_length(std::uint8_t v) { e_.t16_byte = v; }

  bool sequence_open() const { return slot_.sequence_open; }
  void close_sequence() { slot_.sequence_open = false; }
  void open_polyline(double elevation) {
    // Sets z only: x and y of point1 keep what they held before.
    e_.point1.z = elevation;
    e_.rotation = 0.0;
    slot_.sequence_open = true;
  }
  void polyline_flags(std::uint8_t v) { e_.polyline_flags = v; }
  void start_width(double v) { e_.start_width = v; }
  void end_width(double v) { e_.end_width = v; }
  void m_count(std::uint16_t v) { e_.m_count = v; }
  void n_count(std::uint16_t v) { e_.n_count = v; }
  void m_density(std::uint16_t v) { e_.m_density = v; }
  void n_density(std::uint16_t v) { e_.n_density = v; }
  void smooth_type(std::uint16_t v) { e_.surface_type = v; }

  // Writes the same field as start_width. The flag tells a stored width of 0 from an absent one,
  // as both leave 0.0.
  void vertex_start_width(std::optional<double> v) {
    e_.start_width = v.value_or(0.0);
    e_.has_start_width = v.has_value();
  }
  void vertex_end_width(std::optional<double> v) {
    e_.end_width = v.value_or(0.0);
    e_.has_end_width = v.has_value();
  }
  void bulge(double v) { e_.bulge = v; }
  void vertex_flags(std::uint8_t v) { e_.vertex_flags = v; }
  void tangent(double v) { e_.tangent = v; }
  void no_faces() { e_.index_count = 0; }
  // index_count counts calls, not the highest slot, so no_faces has to come first for each vertex
  // or the count runs on. The index i is used unchecked and must lie within vertex_index.
  void face_vertex(unsigned i, std::uint16_t v) {
    e_.vertex_index[i] = v;
    ++e_.index_count;
  }

  void edge_flags(std::uint16_t v) { e_.edge_flags = v; }

  void dimension_block(std::uint16_t v) { e_.t23_word = v; }
  void defpoint(const Point3& p) { e_.t23_point_a = p; }
  void text_midpoint(const Point2& p, double) { e_.t23_point_b = p; }
  void dimension_insert(std::optional<Point2> p, double) {
    // Tells an absent point from one stored at (0, 0), which look the same in t23_point_c.
    e_.t23_point_c_set = p.has_value();
    e_.t23_point_c = p.value_or(Point2{});
  }
  void dimtype(std::uint8_t v) { e_.t23_kind = v; }
  void dimension_text(std::string_view s) { copy(e_.t23_text, s); }
  void defpoint_with_z(unsigned k, std::optional<Point3> p) {
    // k must be 0, 1 or 2. An absent point becomes the origin, with no flag to tell the two apart.
    Point3* const points[3] = {&e_.t23_point_d, &e_.t23_point_e, &e_.t23_point_f};
    *points[k] = p.value_or(Point3{});
  }
  void defpoint5(std::optional<Point3> p) { e_.t23_point_g = p.value_or(Point3{}); }
  void leader_length(std::optional<double> v) { e_.t23_double_h = v.value_or(0.0); }
  void dimension_angle(std::optional<double> v) { e_.t23_double_i = v.value_or(0.0); }
  void oblique_angle(std::optional<double> v) { e_.t23_double_j = v.value_or(0.0); }
  void text_rotation(std::optional<double> v) { e_.t23_double_k = v.value_or(0.0); }
  void horizontal_direction(std::optional<double> v) { e_.t23_double_l = v.value_or(0.0); }
  // An absent index becomes -1, which, unlike the 0.0 of the setters above, differs from a stored
  // 0.
  void dimstyle_index(std::optional<std::int16_t> v) { e_.t23_last_word = v.value_or(-1); }

  void viewport_center(const Point3& p) { e_.t24_point = p; }
  void viewport_width(double v) { e_.t24_double1 = v; }
  void viewport_height(double v) { e_.t24_double2 = v; }
  void viewport_id(std::uint16_t v) { e_.t24_word = v; }

 private:
  // A string field up to the capacity of its array, NUL-terminated.
  template <std::size_t N>
  static void copy(char (&to)[N], std::string_view s) {
    // One place is held back for the NUL: an array of 256 takes at most 255 characters, and a
    // longer string is cut there.
    const std::size_t n = s.size() < N - 1 ? s.size() : N - 1;
    // An empty view may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(to, s.data(), n);
    // Written for an empty string too, so an earlier record's text does not show through; the
    // bytes after the NUL are not cleared.
    to[n] = '\0';
  }

  EntityRecord& e_;
  DrawingSlot& slot_;
};

}  // namespace karvel::detail
