/*
 * Turns one entity into a compact JSON object that is left open, so that the caller can add
 * members such as an owner or a list of children before closing it. The common members come first,
 * then those of the entity's kind, chosen by visiting it, then the extended data. The member
 * writers are templates over a small policy that tells whether the record lacks a field. A whole
 * record takes the policy that says no without looking; a record cut short takes the one that
 * looks up each member's field.
 */
#include "export/json_entities.h"

#include <cmath>
#include <variant>

#include "export/json_members.h"

namespace karvel::exporter {

namespace {

// Fields that every record holds: no member is null for want of bytes.
struct Whole {
  // Constant, so the tests on it in the templates below fold away for a whole record.
  static constexpr bool lacks(std::string_view) { return false; }
};
// The fields a record that ends before them does not hold.
struct Lacking {
  EntityRef entity;
  bool lacks(std::string_view key) const { return !json_member_held(entity, key); }
};

// A plain zero, not -0, which prints otherwise.
bool zero(double value) { return value == 0.0 && !std::signbit(value); }

// Writes the members that every kind has. Type and offset go straight to the output without asking
// the policy, so even a record cut short has them.
template <class Lacks>
void common_members(Members<Lacks>& m, const EntityCommon& c) {
  JsonOutput& w = m.w;
  w.member_plain("type", entity_type_name(c.type_code));
  w.member_integer("offset", c.offset);
  m.name("layer", c.layer);
  // Most entities take colour and linetype from their layer and lie flat
  // in model space: those members go out as the one text they make.
  if (c.color == kColorByLayer && c.linetype == "BYLAYER" && !m.lacks("color") && !m.lacks("linetype")) {
    // Fixed text passes by the policy, which is why the condition asks about each member named in
    // it: without that, a field the record lacks would show as a default instead of null. Colour 1
    // with linetype BYLAYER takes the other branch, and both members are written singly.
    w.preformatted_members(R"("color":256,"linetype":"BYLAYER")");
  } else {
    m.integer("color", c.color);
    m.name("linetype", c.linetype);
  }
  const Vec3& e = c.extrusion;
  // The comparisons are exact because the text stands for the values: an extrusion of (0,0,-1) or
  // an elevation of -0 must go through the branch below.
  if (zero(c.thickness) && zero(c.elevation) && zero(e.x) && zero(e.y) && e.z == 1.0 && !c.paperspace &&
      !m.lacks("thickness") && !m.lacks("elevation") && !m.lacks("extrusion") && !m.lacks("paperspace")) {
    w.preformatted_members(R"("thickness":0,"elevation":0,"extrusion":[0,0,1],"paperspace":false)");
  } else {
    m.number("thickness", c.thickness);
    m.number("elevation", c.elevation);
    m.point("extrusion", c.extrusion);
    m.boolean("paperspace", c.paperspace);
  }
  // An entity without a handle gets no member at all, not a null. write_hex returns the end of the
  // digits it wrote, so the subtraction gives their length.
  if (c.handle) {
    char text[batch::kNumberTextSize];
    m.text("handle", std::string_view(text, batch::write_hex(text, *c.handle) - text));
  }
}

// Writes a list of code and value pairs in the order the entity holds them, or no member when
// there are none. It takes the output itself, not Members, so the policy has no say here.
void xdata_members(JsonOutput& w, const EntityCommon& c) {
  if (c.xdata.empty()) return;
  w.key("xdata");
  w.begin_array(JsonOutput::Layout::compact);
  for (const XDataItem& item : c.xdata) {
    w.begin_object(JsonOutput::Layout::compact);
    w.member_integer("code", item.code);
    w.key("value");
    // The group code decides which field of the item holds the value; reading another would give a
    // value that does not belong to the code.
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
      // Binary data: the bytes need not be text in any code page, so they go out as hex digits.
      case 1004:
        w.plain_text(batch::hex_bytes(item.text));
        break;
      default:
        w.text(item.text);
    }
    // Application names (1001) and layer names (1003) refer to table entries, so the index goes
    // beside the name.
    if (item.code == 1001 || item.code == 1003) w.member_integer("index", item.index);
    w.end_object();
  }
  w.end_array();
}

// Shared by texts, attribute definitions and attributes; each adds its own strings and flags after
// these.
template <class Lacks>
void text_members(Members<Lacks>& m, const TextProperties& t) {
  m.point("insert", t.insert);
  m.number("height", t.height);
  m.angle("rotation", t.rotation);
  m.number("width", t.width);
  m.angle("oblique", t.oblique);
  m.name("style", t.style);
  m.integer("style_index", t.style_index);
  m.integer("text_generation_flag", t.text_generation_flag);
  m.integer("halign", t.halign);
  m.integer("valign", t.valign);
  m.optional_point("align_point", t.align_point);
}

// Corners keep the order in which the entity holds them. For a solid or a trace, DXF crosses the
// last two, so a reader walks the outline as 0, 1, 3, 2.
template <class Lacks>
void corners(Members<Lacks>& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  m.point("vtx0", a);
  m.point("vtx1", b);
  m.point("vtx2", c);
  m.point("vtx3", d);
}

// The fields of each kind.
template <class Lacks>
struct OwnMembers {
  // A reference to the local of begin_json_entity, which outlives the visit.
  Members<Lacks>& m;

  void operator()(const Line& e) const {
    m.point("start", e.start);
    m.point("end", e.end);
  }
  void operator()(const Line3D& e) const {
    m.point("start", e.start);
    m.point("end", e.end);
  }
  void operator()(const Point& e) const {
    m.point("location", e.location);
    m.angle("angle", e.angle);
  }
  void operator()(const Circle& e) const {
    m.point("center", e.center);
    m.number("radius", e.radius);
  }
  void operator()(const Arc& e) const {
    m.point("center", e.center);
    m.number("radius", e.radius);
    m.angle("start_angle", e.start_angle);
    m.angle("end_angle", e.end_angle);
  }
  void operator()(const Shape& e) const {
    m.point("insert", e.insert);
    m.number("size", e.size);
    m.integer("shape_number", e.shape_number);
    m.name("style", e.style);
    m.integer("style_index", e.style_index);
    m.angle("rotation", e.rotation);
    m.optional_number("xscale", e.xscale);
    m.optional_angle("oblique", e.oblique);
  }
  void operator()(const Text& e) const {
    text_members(m, e);
    m.text("text", e.text);
  }
  void operator()(const AttributeDefinition& e) const {
    text_members(m, e);
    m.text("text", e.text);
    m.text("prompt", e.prompt);
    m.text("tag", e.tag);
    m.integer("flags", e.flags);
  }
  void operator()(const Attribute& e) const {
    text_members(m, e);
    m.text("text", e.text);
    m.text("tag", e.tag);
    m.integer("flags", e.flags);
    m.integer("field_length", e.field_length);
  }
  void operator()(const Trace& e) const { corners(m, e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Solid& e) const { corners(m, e.vtx0, e.vtx1, e.vtx2, e.vtx3); }
  void operator()(const Face3D& e) const {
    corners(m, e.vtx0, e.vtx1, e.vtx2, e.vtx3);
    m.integer("invisible", e.invisible);
  }
  void operator()(const BlockBegin& e) const {
    m.text("name", e.name);
    m.point("base_point", e.base_point);
    m.text("xref_path", e.xref_path);
  }
  // No members beyond the common ones; the empty overload lets the visit accept this kind.
  void operator()(const BlockEnd&) const {}
  void operator()(const Insert& e) const {
    // The name comes from the block index, so json_member_held answers alike for both members.
    m.name("name", e.name);
    m.integer("block_index", e.block_index);
    m.point("insert", e.insert);
    m.number("xscale", e.xscale);
    m.number("yscale", e.yscale);
    m.number("zscale", e.zscale);
    m.angle("rotation", e.rotation);
    m.integer("column_count", e.column_count);
    m.integer("row_count", e.row_count);
    m.number("column_spacing", e.column_spacing);
    m.number("row_spacing", e.row_spacing);
    m.boolean("attribs_follow", e.attribs_follow);
  }
  void operator()(const Polyline& e) const {
    m.integer("flags", e.flags);
    m.number("default_start_width", e.default_start_width);
    m.number("default_end_width", e.default_end_width);
    m.integer("m_count", e.m_count);
    m.integer("n_count", e.n_count);
    m.integer("m_smooth_density", e.m_smooth_density);
    m.integer("n_smooth_density", e.n_smooth_density);
    m.integer("smooth_type", e.smooth_type);
  }
  void operator()(const Vertex& e) const {
    m.point("location", e.location);
    m.optional_number("start_width", e.start_width);
    m.optional_number("end_width", e.end_width);
    m.number("bulge", e.bulge);
    m.integer("flags", e.flags);
    m.angle("tangent", e.tangent);
    // Three outcomes: no member when the vertex has no face indexes, null when it has a count but
    // the record lacks the field, otherwise the list.
    if (e.face_count > 0 && m.lacks("face")) {
      m.none("face");
    } else if (e.face_count > 0) {
      JsonOutput& w = m.w;
      w.key("face");
      w.begin_array(JsonOutput::Layout::compact);
      // A face_count of 3 gives three numbers; a count above 4 still gives four.
      for (int i = 0; i < e.face_count && i < 4; ++i) w.integer(e.face[i]);
      w.end_array();
    }
  }
  void operator()(const SequenceEnd&) const {}
  void operator()(const Dimension& e) const {
    m.name("geometry", e.geometry);
    m.integer("block_index", e.block_index);
    m.point("defpoint", e.defpoint);
    m.point("text_midpoint", e.text_midpoint);
    m.optional_point("insert", e.insert);
    m.integer("dimtype", e.dimtype);
    m.text("text", e.text);
    m.optional_point("defpoint2", e.defpoint2);
    m.optional_point("defpoint3", e.defpoint3);
    m.optional_point("defpoint4", e.defpoint4);
    m.optional_point("defpoint5", e.defpoint5);
    m.optional_number("leader_length", e.leader_length);
    m.optional_angle("angle", e.angle);
    m.optional_angle("horizontal_direction", e.horizontal_direction);
    m.optional_angle("oblique_angle", e.oblique_angle);
    m.optional_angle("text_rotation", e.text_rotation);
    // Left out entirely when unset.
    if (e.dimstyle_index) m.integer("dimstyle_index", *e.dimstyle_index);
  }
  void operator()(const Viewport& e) const {
    m.point("center", e.center);
    m.number("width", e.width);
    m.number("height", e.height);
    m.integer("id", e.id);
  }
  void operator()(const OtherRecord&) const {}
};

}  // namespace

void begin_json_entity(JsonOutput& w, EntityRef entity) { begin_json_entity(w, entity, {}); }

void begin_json_entity(JsonOutput& w, EntityRef entity, std::string_view leading) {
  const EntityCommon& c = common(entity);
  // Set before the first member is written, so that notes made while writing this entity carry its
  // section and offset. A place that is neither extra entities nor a block counts as the entity
  // section.
  w.notes().set_place(c.place == EntityPlace::extra_entities ? Section::extra_entities
                      : c.place == EntityPlace::block        ? Section::blocks
                                                              : Section::entities,
                      c.offset);
  w.begin_object(JsonOutput::Layout::compact);
  // Members without the outer braces, as in "record":"entity","block":null.
  if (!leading.empty()) w.preformatted_members(leading);
  // Decided once per entity, so that a whole record pays for no lookup per member. Both branches
  // must make the same calls, or whole and short records would differ in their members.
  if (c.missing_fields == 0) [[likely]] {
    Members<Whole> m{w, {}};
    common_members(m, c);
    entity.visit(OwnMembers<Whole>{m});
  } else {
    Members<Lacking> m{w, {entity}};
    common_members(m, c);
    entity.visit(OwnMembers<Lacking>{m});
  }
  xdata_members(w, c);
}

namespace {

// The library's name of the field a member of the JSON comes from, where
// the two differ: a name from a table comes from its index, an angle in
// radians from the angle. Every other member is the field of its name.
std::string_view library_field(EntityRef entity, std::string_view key) {
  if (key == "linetype") return "linetype_index";
  if (key == "style") return "style_index";
  // Only for an insert: a block begin holds its name as its own text, and there the key stays
  // "name".
  if (key == "name" && entity.holds<Insert>()) return "block_index";
  if (key == "geometry") return "block_index";
  // "start_angle_rad" becomes "start_angle", so both forms of an angle are null together.
  if (key.ends_with("_rad")) return key.substr(0, key.size() - 4);
  return key;
}

}  // namespace

// Answers at once for a whole record; otherwise the key is first translated to the library's field
// name, since held knows fields and not JSON members.
bool json_member_held(EntityRef entity, std::string_view key) {
  if (entity.common().missing_fields == 0) return true;
  return held(entity, library_field(entity, key));
}

// Does not check that the entity can own children: whatever is not a polyline gives "attributes",
// so call it only for an entity that opens a sequence.
const char* json_children_name(EntityRef owner) {
  return owner.holds<Polyline>() ? "vertices" : "attributes";
}

}  // namespace karvel::exporter
