#include <cctype>
#include <string>
#include <variant>

#include "export/dxf_sections.h"
#include "batch/number_text.h"

namespace karvel::exporter {

namespace {

bool is_default_extrusion(const Vec3& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 1.0; }

// DXF names a kind by its own word; a 3D line is a LINE with z.
const char* dxf_kind(EntityRef entity) {
  return entity.holds<Line3D>() ? "LINE" : type_name(entity);
}

// Kinds that DXF gives an extrusion (group 210).
bool carries_extrusion(EntityRef entity) {
  return !(entity.holds<Vertex>() || entity.holds<Face3D>() ||
           entity.holds<Viewport>() || entity.holds<Line3D>());
}

void common_groups(DxfWriter& w, EntityRef entity, const DxfNames& names, const DxfEntityOptions& options) {
  const EntityCommon& c = common(entity);
  w.start(dxf_kind(entity));
  if (options.handle) w.hex(5, *options.handle);
  w.text(8, names.layer(c.layer_index));
  const std::string_view linetype = names.linetype(c);
  if (!linetype.empty()) w.text(6, linetype);
  if (c.color >= 0 && c.color < kColorByLayer) w.integer(62, c.color);
  if (c.thickness != 0.0) w.real(39, c.thickness);
  if (c.paperspace) w.integer(67, 1);
}

void extrusion_group(DxfWriter& w, EntityRef entity) {
  const Vec3& v = common(entity).extrusion;
  // A zero vector is no direction; readers would replace it.
  if (carries_extrusion(entity) && !is_default_extrusion(v) && !(v.x == 0.0 && v.y == 0.0 && v.z == 0.0))
    w.point(210, v);
}

bool is_xdata_code(int code) {
  return (code >= 1000 && code <= 1005) || (code >= 1010 && code <= 1013) || (code >= 1040 && code <= 1042) ||
         code == 1070 || code == 1071;
}

// Extended data begins with its application's name; items before the
// first name the tables know have no owner in DXF and are left out, as are
// codes DXF does not define (a damaged code byte). The braces of each
// application's lists are balanced, as strict readers require.
// `without_acad`: the ACAD application's items are left out (a
// viewport's view data, written whole in their place).
void xdata_groups(DxfWriter& w, const EntityCommon& c, const DxfNames& names, bool without_acad = false) {
  bool owned = false;
  int depth = 0;
  std::uint64_t left_out = 0;
  const auto close_lists = [&] {
    for (; depth > 0; --depth) w.text(1002, "}");
  };
  for (const XDataItem& item : c.xdata) {
    if (item.code == 1001) {
      close_lists();
      const std::string_view name = names.application(item.index);
      owned = !name.empty();
      if (owned && without_acad && name == "ACAD") {
        owned = false;
        continue;
      }
      if (owned)
        w.text(1001, name);
      else
        ++left_out;
      continue;
    }
    if (!owned || !is_xdata_code(item.code)) {
      ++left_out;
      continue;
    }
    switch (item.code) {
      case 1002:
        if (item.text == "{") {
          ++depth;
        } else if (depth == 0) {
          ++left_out;
          continue;
        } else {
          --depth;
        }
        w.text(1002, item.text);
        break;
      case 1003:
        w.text(1003, names.layer(item.index));
        break;
      case 1004:
        w.text(1004, batch::hex_bytes(item.text));
        break;
      case 1010:
      case 1011:
      case 1012:
      case 1013:
        w.point(item.code, item.point);
        break;
      case 1040:
      case 1041:
      case 1042:
        w.real(item.code, item.real);
        break;
      case 1070:
      case 1071:
        w.integer(item.code, item.integer);
        break;
      default:  // 1000, 1005: text
        w.text(item.code, item.text);
    }
  }
  close_lists();
  if (left_out > 0) {
    w.notes().add(Severity::warning, Section::entities, c.offset,
                  std::to_string(left_out) + " extended data items of the " + entity_type_name(c.type_code) +
                      " name no application or are no DXF items: left out of the DXF");
    w.notes().left_out("extended data items that name no application or are no DXF items", left_out);
  }
}

// The view data of a viewport that holds none: the ACAD application's
// MVIEW list as the drafting program writes it, with the viewport's
// centre and height as the view's and the program's defaults for the
// rest (a plan view of the world, no clipping, snap and grid off).
void made_view_data(DxfWriter& w, const Viewport& v) {
  w.text(1001, "ACAD");
  w.text(1000, "MVIEW");
  w.text(1002, "{");
  w.integer(1070, 16);              // the list's version
  w.point(1010, Vec3{0, 0, 0});     // view target
  w.point(1010, Vec3{0, 0, 1});     // view direction
  w.real(1040, 0.0);                // twist
  w.real(1040, v.height);           // view height
  w.real(1040, v.center.x);         // view centre
  w.real(1040, v.center.y);
  w.real(1040, 50.0);               // lens length
  w.real(1040, 0.0);                // front and back clipping
  w.real(1040, 0.0);
  w.integer(1070, 0);               // view mode
  w.integer(1070, 100);             // circle zoom
  w.integer(1070, 1);               // fast zoom
  w.integer(1070, 1);               // UCS icon
  for (int i = 0; i < 4; ++i) w.integer(1070, 0);  // snap, grid, snap style, isometric plane
  for (int i = 0; i < 3; ++i) w.real(1040, 0.0);   // snap angle, snap base
  for (int i = 0; i < 4; ++i) w.real(1040, 10.0);  // snap and grid spacing
  w.integer(1070, 0);               // hidden lines in plots
  w.text(1002, "{");                // no frozen layers
  w.text(1002, "}");
  w.text(1002, "}");
}

void text_groups(DxfWriter& w, const TextProperties& t, const DxfNames& names, int valign_code) {
  w.point(10, t.insert);
  w.real(40, t.height);
  if (t.rotation != 0.0) w.angle(50, t.rotation);
  if (t.width != 1.0) w.real(41, t.width);
  if (t.oblique != 0.0) w.angle(51, t.oblique);
  w.text(7, names.style(t.style_index));
  if (t.text_generation_flag != 0) w.integer(71, t.text_generation_flag);
  if (t.halign != 0) w.integer(72, t.halign);
  // Aligned texts place themselves by the second point; a record without
  // one is placed by its insertion point.
  if (t.halign != 0 || t.valign != 0) {
    const Vec2 align = t.align_point.value_or(Vec2{t.insert.x, t.insert.y});
    w.point(11, Vec3{align.x, align.y, t.insert.z});
  }
  if (t.valign != 0) w.integer(valign_code, t.valign);
}

struct OwnGroups {
  DxfWriter& w;
  const DxfNames& names;
  const DxfEntityOptions& options;

  void operator()(const Line& e) const {
    w.point(10, e.start);
    w.point(11, e.end);
  }
  void operator()(const Line3D& e) const {
    w.point(10, e.start);
    w.point(11, e.end);
  }
  void operator()(const Point& e) const {
    w.point(10, e.location);
    if (e.angle != 0.0) w.angle(50, e.angle);
  }
  void operator()(const Circle& e) const {
    w.point(10, e.center);
    w.real(40, e.radius);
  }
  void operator()(const Arc& e) const {
    w.point(10, e.center);
    w.real(40, e.radius);
    w.angle(50, e.start_angle);
    w.angle(51, e.end_angle);
  }
  // The shape's name lives in its shape file, which the drawing does not
  // hold; its number stands in.
  void operator()(const Shape& e) const {
    w.point(10, e.insert);
    w.real(40, e.size);
    w.text(2, std::to_string(e.shape_number));
    if (e.rotation != 0.0) w.angle(50, e.rotation);
    if (e.xscale) w.real(41, *e.xscale);
    if (e.oblique) w.angle(51, *e.oblique);
  }
  void operator()(const Text& e) const {
    text_groups(w, e, names, 73);
    w.text(1, e.text);
  }
  void operator()(const AttributeDefinition& e) const {
    text_groups(w, e, names, 74);
    w.text(1, e.text);
    w.text(3, e.prompt);
    w.text(2, e.tag);
    w.integer(70, e.flags);
  }
  void operator()(const Attribute& e) const {
    text_groups(w, e, names, 74);
    w.text(1, e.text);
    w.text(2, e.tag);
    w.integer(70, e.flags);
    if (e.field_length != 0) w.integer(73, e.field_length);
  }
  void corners(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) const {
    w.point(10, a);
    w.point(11, b);
    w.point(12, c);
    w.point(13, d);
  }
  void operator()(const Trace& e) const { corners(e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Solid& e) const { corners(e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Face3D& e) const {
    corners(e.vtx0, e.vtx1, e.vtx2, e.vtx3);
    if (e.invisible != 0) w.integer(70, e.invisible & 0x0F);
  }
  void operator()(const BlockBegin&) const {}
  void operator()(const BlockEnd&) const {}
  void operator()(const Insert& e) const {
    if (e.attribs_follow && options.attributes_follow) w.integer(66, 1);
    w.text(2, names.block(e.block_index));
    w.point(10, e.insert);
    if (e.xscale != 1.0) w.real(41, e.xscale);
    if (e.yscale != 1.0) w.real(42, e.yscale);
    if (e.zscale != 1.0) w.real(43, e.zscale);
    if (e.rotation != 0.0) w.angle(50, e.rotation);
    if (e.column_count != 1) w.integer(70, e.column_count);
    if (e.row_count != 1) w.integer(71, e.row_count);
    if (e.column_spacing != 0.0) w.real(44, e.column_spacing);
    if (e.row_spacing != 0.0) w.real(45, e.row_spacing);
  }
  void operator()(const Polyline& e) const {
    w.integer(66, 1);
    w.point(10, Vec3{0.0, 0.0, e.elevation});
    w.integer(70, e.flags);
    if (e.default_start_width != 0.0) w.real(40, e.default_start_width);
    if (e.default_end_width != 0.0) w.real(41, e.default_end_width);
    if (e.m_count != 0) w.integer(71, e.m_count);
    if (e.n_count != 0) w.integer(72, e.n_count);
    if (e.m_smooth_density != 0) w.integer(73, e.m_smooth_density);
    if (e.n_smooth_density != 0) w.integer(74, e.n_smooth_density);
    if (e.smooth_type != 0) w.integer(75, e.smooth_type);
  }
  void operator()(const Vertex& e) const {
    w.point(10, e.location);
    if (e.start_width) w.real(40, *e.start_width);
    if (e.end_width) w.real(41, *e.end_width);
    if (e.bulge != 0.0) w.real(42, e.bulge);
    w.integer(70, options.vertex_flags >= 0 ? options.vertex_flags : e.flags);
    if (e.tangent != 0.0) w.angle(50, e.tangent);
    for (int i = 0; i < e.face_count && i < 4; ++i) w.integer(71 + i, e.face[i]);
  }
  void operator()(const SequenceEnd&) const {}
  void operator()(const Dimension& e) const {
    const std::string_view block = names.block(e.block_index);
    w.text(2, block.empty() ? options.empty_block : block);
    w.point(10, e.defpoint);
    w.point(11, e.text_midpoint);
    if (e.insert) w.point(12, *e.insert);
    w.integer(70, e.dimtype);
    if (!e.text.empty()) w.text(1, e.text);
    if (e.defpoint2) w.point(13, *e.defpoint2);
    if (e.defpoint3) w.point(14, *e.defpoint3);
    if (e.defpoint4) w.point(15, *e.defpoint4);
    if (e.defpoint5) w.point(16, *e.defpoint5);
    if (e.leader_length) w.real(40, *e.leader_length);
    if (e.angle) w.angle(50, *e.angle);
    if (e.horizontal_direction) w.angle(51, *e.horizontal_direction);
    if (e.oblique_angle) w.angle(52, *e.oblique_angle);
    if (e.text_rotation) w.angle(53, *e.text_rotation);
  }
  void operator()(const Viewport& e) const {
    w.point(10, e.center);
    w.real(40, e.width);
    w.real(41, e.height);
    w.integer(68, options.viewport_status);
    w.integer(69, e.id);
  }
  void operator()(const OtherRecord&) const {}
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A Release 12 viewport keeps its view (target, direction, height, snap,
// grid...) in the ACAD application's MVIEW list of its extended data, and
// readers need it whole: the list's name, its braces and at least the 26
// values that stand for the fields of later versions' VIEWPORT.
bool holds_view_data(const EntityCommon& c, const DxfNames& names) {
  constexpr std::size_t kMinimumItems = 30;  // "MVIEW", "{", 26 values, "{" ... "}", "}"
  bool acad = false;
  for (std::size_t i = 0; i < c.xdata.size(); ++i) {
    const XDataItem& item = c.xdata[i];
    if (item.code == 1001) {
      acad = same_name(names.application(item.index), "ACAD");
      continue;
    }
    if (!acad || item.code != 1000 || item.text != "MVIEW") continue;
    int depth = 0;
    for (std::size_t k = i + 1; k < c.xdata.size() && c.xdata[k].code != 1001; ++k) {
      if (c.xdata[k].code != 1002) continue;
      depth += c.xdata[k].text == "{" ? 1 : -1;
      if (depth == 0) return k - i + 1 >= kMinimumItems;
      if (depth < 0) return false;
    }
    return false;
  }
  return false;
}

std::string hex_offset(std::int64_t offset) {
  char text[batch::kNumberTextSize];
  return "0x" + std::string(text, batch::write_hex(text, static_cast<std::uint64_t>(offset)));
}

}  // namespace

bool write_dxf_entity(DxfWriter& w, EntityRef entity, const DxfNames& names, const DxfEntityOptions& options) {
  const EntityCommon& c = common(entity);
  w.notes().set_place(c.place == EntityPlace::extra_entities ? Section::extra_entities
                      : c.place == EntityPlace::block        ? Section::blocks
                                                              : Section::entities,
                      c.offset);
  const auto* insert = entity.get_if<Insert>();
  if (insert && names.block(insert->block_index).empty()) {
    w.notes().add(Severity::warning, Section::entities, c.offset,
                  "INSERT at " + hex_offset(c.offset) + " names no block: left out of the DXF");
    w.notes().left_out("INSERT that names no block");
    return false;
  }
  const auto* dimension = entity.get_if<Dimension>();
  if (dimension && names.block(dimension->block_index).empty())
    w.notes().add(Severity::warning, Section::entities, c.offset,
                  "DIMENSION at " + hex_offset(c.offset) + " names no block: written with the empty block " +
                      std::string(options.empty_block));
  const auto* viewport = entity.get_if<Viewport>();
  const bool make_view_data = viewport && !holds_view_data(c, names);
  if (make_view_data)
    w.notes().add(Severity::warning, Section::entities, c.offset,
                  "VIEWPORT at " + hex_offset(c.offset) +
                      " holds no complete view data (the ACAD MVIEW list of its extended data): written with "
                      "view data made from its centre and height");
  common_groups(w, entity, names, options);
  entity.visit(OwnGroups{w, names, options});
  extrusion_group(w, entity);
  if (make_view_data) made_view_data(w, *viewport);
  xdata_groups(w, c, names, make_view_data);
  return true;
}

void write_dxf_sequence_end(DxfWriter& w, std::string_view layer) {
  w.start("SEQEND");
  w.text(8, layer);
}

}  // namespace karvel::exporter
