#pragma once
// The current entity: its record header, the common optional fields, the
// fields of every entity type and the last value of each kind of extended
// data. The reader holds one of these for all drawings; each header read
// and each decode overwrites what it touches, and a field that a record
// does not carry keeps what an earlier record left in it.
#include <cstddef>
#include <cstdint>

#include "format/header_variables.h"  // Point2, Point3

namespace karvel::detail {

// Room for any counted string that fits the record buffer (1288 bytes) and
// its terminating NUL, so no stored string is ever cut inside the buffer.
inline constexpr std::size_t kEntityStringCapacity = 1289;

struct EntityRecord {
  // Record header.
  std::uint8_t type = 0;  // 0..127, 255 after the end marker
  bool deleted = false;
  std::uint8_t flags = 0;
  std::uint16_t remaining = 0;  // record bytes not yet read; the body length at decode time
  std::uint16_t stored_length = 0;  // the record's length as stored, header included (not kept by the passing walk)
  std::uint16_t layer_index = 0;
  std::uint16_t options = 0;
  std::uint8_t extra_flags = 0;
  bool has_xdata = false;
  std::uint16_t xdata_remaining = 0;
  // How next_entity framed the record: where it starts and its header's
  // length (1 for a one-byte record, 8, or 9 with the extra flags byte),
  // and the jump records it followed to reach it: where the first lies
  // and the bytes they frame together (-1 and 0 for none).
  std::int64_t offset = 0;
  std::uint8_t header_length = 0;
  std::int64_t jumps_from = -1;
  std::uint32_t jumps_bytes = 0;

  // Common optional fields.
  std::int16_t color = 0;  // 0 absent, -1 for a stored 0
  std::uint16_t linetype_index = 256;
  double elevation = 0.0;
  double thickness = 0.0;
  std::int8_t handle_length = 0;
  std::uint8_t handle[8] = {};  // right-aligned
  std::uint16_t extra_word = 0;
  bool extra_word_flag = false;
  Point3 extrusion;
  bool extrusion_set = false;

  // Drawing entities.
  Point3 point1, point2, point3, point4;
  double radius = 0.0;
  double start_angle = 0.0, end_angle = 0.0;
  double rotation = 0.0;
  double height = 0.0;
  char text[kEntityStringCapacity] = {};
  // The text option block (text and types 15 and 16).
  double width_factor = 1.0;
  double oblique = 0.0;
  std::uint8_t style_index = 0, generation = 0, horizontal_alignment = 0, vertical_alignment = 0;
  Point2 alignment_point;
  // Type 4.
  double size = 0.0;
  std::int8_t byte1 = 0;
  std::uint8_t byte2 = 0;
  // The x scale and oblique angle that AC1006 and later may store; no
  // report shows them.
  double shape_xscale = 1.0, shape_oblique = 0.0;
  // 3D face.
  std::uint16_t edge_flags = 0;

  // Type 23.
  std::uint16_t t23_word = 0;
  Point3 t23_point_a;
  Point2 t23_point_b;
  Point2 t23_point_c;
  bool t23_point_c_set = false;
  std::uint8_t t23_kind = 0;
  char t23_text[kEntityStringCapacity] = {};
  Point3 t23_point_d, t23_point_e, t23_point_f, t23_point_g;
  double t23_double_h = 0.0, t23_double_i = 0.0, t23_double_j = 0.0, t23_double_k = 0.0;
  double t23_double_l = 0.0;
  std::int16_t t23_last_word = -1;

  // Type 24.
  Point3 t24_point;
  double t24_double1 = 0.0, t24_double2 = 0.0;
  std::uint16_t t24_word = 0;

  // Block begin.
  Point3 base_point;
  char xref_path[kEntityStringCapacity] = {};
  char block_extra_string[kEntityStringCapacity] = {};
  // Block reference.
  std::uint16_t block_index = 0;
  double x_scale = 1.0, y_scale = 1.0, z_scale = 1.0;
  std::uint16_t column_count = 1, row_count = 1;
  double column_spacing = 0.0, row_spacing = 0.0;
  bool sequence_follows = false;
  // Types 15 and 16 (shared_string and shared_byte are filled by both).
  char t15_string1[kEntityStringCapacity] = {};
  char t15_string2[kEntityStringCapacity] = {};
  char shared_string[kEntityStringCapacity] = {};
  std::uint8_t shared_byte = 0;
  char t16_string[kEntityStringCapacity] = {};
  std::uint8_t t16_byte = 0;
  // Polyline and vertex (the widths are filled by both).
  std::uint8_t polyline_flags = 0;
  double start_width = 0.0, end_width = 0.0;
  std::uint16_t m_count = 0, n_count = 0, m_density = 0, n_density = 0, surface_type = 0;
  double bulge = 0.0, tangent = 0.0;
  std::uint8_t vertex_flags = 0;
  bool has_start_width = false, has_end_width = false;
  std::uint16_t vertex_index[4] = {};
  std::uint16_t index_count = 0;

  // Extended data: the group code of the last item and the last value of
  // each code.
  std::int16_t xdata_code = 0;
  char xdata_string[256] = {};  // length byte up to 255, then the NUL
  std::uint16_t xdata_1001 = 0;
  std::uint8_t xdata_control = 0;  // '{' or '}'
  std::uint16_t xdata_1003 = 0;
  std::uint8_t xdata_bytes_length = 0;
  std::uint8_t xdata_bytes[255] = {};
  std::uint8_t xdata_handle[8] = {};
  Point3 xdata_point_1010, xdata_point_1011, xdata_point_1012, xdata_point_1013;
  double xdata_real_1040 = 0.0, xdata_real_1041 = 0.0, xdata_real_1042 = 0.0;
  std::int16_t xdata_int_1070 = 0;
  std::int32_t xdata_long_1071 = 0;
};

}  // namespace karvel::detail
