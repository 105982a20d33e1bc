#include "export/json_entities.h"

#include <cmath>
#include <variant>

namespace karvel::exporter {

namespace {

void optional_text(JsonWriter& w, std::string_view key, std::string_view text) {
  w.key(key);
  if (text.empty())
    w.null();
  else
    w.text(text);
}

void optional_number(JsonWriter& w, std::string_view key, const std::optional<double>& value) {
  if (value) w.member(key, *value);
}

void optional_angle(JsonWriter& w, std::string_view key, const std::optional<double>& value) {
  if (value) w.member_angle(key, *value);
}

void optional_point(JsonWriter& w, std::string_view key, const std::optional<Vec3>& value) {
  if (value) w.member_point(key, *value);
}

// A plain zero, not -0, which prints otherwise.
bool zero(double value) { return value == 0.0 && !std::signbit(value); }

void common_members(JsonWriter& w, const EntityCommon& c) {
  w.member_plain("type", entity_type_name(c.type_code));
  w.member_integer("offset", c.offset);
  optional_text(w, "layer", c.layer);
  // Most entities take colour and linetype from their layer and lie flat
  // in model space: those members go out as the one text they make.
  if (c.color == kColorByLayer && c.linetype == "BYLAYER") {
    w.preformatted_members(R"("color":256,"linetype":"BYLAYER")");
  } else {
    w.member_integer("color", c.color);
    optional_text(w, "linetype", c.linetype);
  }
  const Vec3& e = c.extrusion;
  if (zero(c.thickness) && zero(c.elevation) && zero(e.x) && zero(e.y) && e.z == 1.0 && !c.paperspace) {
    w.preformatted_members(R"("thickness":0,"elevation":0,"extrusion":[0,0,1],"paperspace":false)");
  } else {
    w.member("thickness", c.thickness);
    w.member("elevation", c.elevation);
    w.member_point("extrusion", c.extrusion);
    w.member_bool("paperspace", c.paperspace);
  }
  if (c.handle) {
    char text[kNumberTextSize];
    w.member_text("handle", std::string_view(text, write_hex(text, *c.handle) - text));
  }
}

void xdata_members(JsonWriter& w, const EntityCommon& c) {
  if (c.xdata.empty()) return;
  w.key("xdata");
  w.begin_array(JsonWriter::Layout::compact);
  for (const XDataItem& item : c.xdata) {
    w.begin_object(JsonWriter::Layout::compact);
    w.member_integer("code", item.code);
    w.key("value");
    switch (item.code) {
      case 1010:
      case 1011:
      case 1012:
      case 1013:
        w.point(item.point);
        break;
      case 1040:
      case 1041:
      case 1042:
        w.number(item.real);
        break;
      case 1070:
      case 1071:
        w.integer(item.integer);
        break;
      case 1004:
        w.plain_text(hex_bytes(item.text));
        break;
      default:
        w.text(item.text);
    }
    if (item.code == 1001 || item.code == 1003) w.member_integer("index", item.index);
    w.end_object();
  }
  w.end_array();
}

void text_members(JsonWriter& w, const TextProperties& t) {
  w.member_point("insert", t.insert);
  w.member("height", t.height);
  w.member_angle("rotation", t.rotation);
  w.member("width", t.width_factor);
  w.member_angle("oblique", t.oblique);
  optional_text(w, "style", t.style);
  w.member_integer("style_index", t.style_index);
  w.member_integer("text_generation_flag", t.generation);
  w.member_integer("halign", t.halign);
  w.member_integer("valign", t.valign);
  if (t.align_point) w.member_point("align_point", *t.align_point);
}

void corners(JsonWriter& w, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  w.member_point("vtx0", a);
  w.member_point("vtx1", b);
  w.member_point("vtx2", c);
  w.member_point("vtx3", d);
}

// The fields of each kind.
struct OwnMembers {
  JsonWriter& w;

  void operator()(const Line& e) const {
    w.member_point("start", e.start);
    w.member_point("end", e.end);
  }
  void operator()(const Line3D& e) const {
    w.member_point("start", e.start);
    w.member_point("end", e.end);
  }
  void operator()(const Point& e) const {
    w.member_point("location", e.location);
    w.member_angle("angle", e.angle);
  }
  void operator()(const Circle& e) const {
    w.member_point("center", e.center);
    w.member("radius", e.radius);
  }
  void operator()(const Arc& e) const {
    w.member_point("center", e.center);
    w.member("radius", e.radius);
    w.member_angle("start_angle", e.start_angle);
    w.member_angle("end_angle", e.end_angle);
  }
  void operator()(const Shape& e) const {
    w.member_point("insert", e.insert);
    w.member("size", e.size);
    w.member_integer("shape_number", e.shape_number);
    optional_text(w, "style", e.style);
    w.member_integer("style_index", e.style_index);
    w.member_angle("rotation", e.rotation);
    optional_number(w, "xscale", e.xscale);
    optional_angle(w, "oblique", e.oblique);
  }
  void operator()(const Text& e) const {
    text_members(w, e);
    w.member_text("text", e.text);
  }
  void operator()(const AttributeDefinition& e) const {
    text_members(w, e);
    w.member_text("text", e.default_value);
    w.member_text("prompt", e.prompt);
    w.member_text("tag", e.tag);
    w.member_integer("flags", e.attribute_flags);
  }
  void operator()(const Attribute& e) const {
    text_members(w, e);
    w.member_text("text", e.value);
    w.member_text("tag", e.tag);
    w.member_integer("flags", e.attribute_flags);
    w.member_integer("field_length", e.field_length);
  }
  void operator()(const Trace& e) const { corners(w, e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Solid& e) const { corners(w, e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Face3D& e) const {
    corners(w, e.vtx0, e.vtx1, e.vtx2, e.vtx3);
    w.member_integer("invisible", e.invisible_edges);
  }
  void operator()(const BlockBegin& e) const {
    w.member_text("name", e.name);
    w.member_point("base_point", e.base_point);
    w.member_text("xref_path", e.xref_path);
  }
  void operator()(const BlockEnd&) const {}
  void operator()(const Insert& e) const {
    optional_text(w, "name", e.name);
    w.member_integer("block_index", e.block_index);
    w.member_point("insert", e.insert);
    w.member("xscale", e.xscale);
    w.member("yscale", e.yscale);
    w.member("zscale", e.zscale);
    w.member_angle("rotation", e.rotation);
    w.member_integer("column_count", e.column_count);
    w.member_integer("row_count", e.row_count);
    w.member("column_spacing", e.column_spacing);
    w.member("row_spacing", e.row_spacing);
    w.member_bool("attribs_follow", e.attributes_follow);
  }
  void operator()(const Polyline& e) const {
    w.member_integer("flags", e.polyline_flags);
    w.member("default_start_width", e.start_width);
    w.member("default_end_width", e.end_width);
    w.member_integer("m_count", e.m_count);
    w.member_integer("n_count", e.n_count);
    w.member_integer("m_smooth_density", e.m_density);
    w.member_integer("n_smooth_density", e.n_density);
    w.member_integer("smooth_type", e.smooth_type);
  }
  void operator()(const Vertex& e) const {
    w.member_point("location", e.location);
    optional_number(w, "start_width", e.start_width);
    optional_number(w, "end_width", e.end_width);
    w.member("bulge", e.bulge);
    w.member_integer("flags", e.vertex_flags);
    w.member_angle("tangent", e.tangent);
    if (e.face_count > 0) {
      w.key("face");
      w.begin_array(JsonWriter::Layout::compact);
      for (int i = 0; i < e.face_count && i < 4; ++i) w.integer(e.face[i]);
      w.end_array();
    }
  }
  void operator()(const SequenceEnd&) const {}
  void operator()(const Dimension& e) const {
    optional_text(w, "geometry", e.name);
    w.member_integer("block_index", e.block_index);
    w.member_point("defpoint", e.defpoint);
    w.member_point("text_midpoint", e.text_midpoint);
    optional_point(w, "insert", e.insert);
    w.member_integer("dimtype", e.dimtype);
    w.member_text("text", e.text);
    optional_point(w, "defpoint2", e.defpoint2);
    optional_point(w, "defpoint3", e.defpoint3);
    optional_point(w, "defpoint4", e.defpoint4);
    optional_point(w, "defpoint5", e.defpoint5);
    optional_number(w, "leader_length", e.leader_length);
    optional_angle(w, "angle", e.angle);
    optional_angle(w, "horizontal_direction", e.horizontal_direction);
    optional_angle(w, "oblique_angle", e.oblique_angle);
    optional_angle(w, "text_rotation", e.text_rotation);
    if (e.dimstyle_index) w.member_integer("dimstyle_index", *e.dimstyle_index);
  }
  void operator()(const Viewport& e) const {
    w.member_point("center", e.center);
    w.member("width", e.width);
    w.member("height", e.height);
    w.member_integer("id", e.id);
  }
  void operator()(const OtherRecord&) const {}
};

}  // namespace

void begin_json_entity(JsonWriter& w, EntityRef entity) {
  const EntityCommon& c = common(entity);
  w.notes().set_place(c.place == EntityPlace::extra_entities ? Section::extra_entities
                      : c.place == EntityPlace::block        ? Section::blocks
                                                              : Section::entities,
                      c.offset);
  w.begin_object(JsonWriter::Layout::compact);
  common_members(w, c);
  entity.visit(OwnMembers{w});
  xdata_members(w, c);
}

const char* json_children_name(EntityRef owner) {
  return owner.holds<Polyline>() ? "vertices" : "attributes";
}

}  // namespace karvel::exporter
