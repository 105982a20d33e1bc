// Every value the public library gives of a drawing's entities, as text:
// each field of each entity of the entity walk and of every block's walk,
// the counting walk, the walks' errors and the drawing's warnings. Two
// builds of the library give the same text for the same drawing when
// they give the same values (bench/compare_builds.sh holds them so).
//   entity_dump DRAWING
// Written against what every version of the public API has: the walk
// yields what binds to `const Entity&`.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include <karvel/karvel.h>

namespace {

using namespace karvel;

std::FILE* out = stdout;

// Doubles by their bits, so that -0, NaN payloads and the last bit count.
void num(const char* name, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::fprintf(out, " %s=%.17g/%016" PRIx64, name, v, bits);
}
void num(const char* name, long long v) { std::fprintf(out, " %s=%lld", name, v); }
void text(const char* name, std::string_view s) {
  std::fprintf(out, " %s=\"", name);
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') std::fprintf(out, "\\x%02X", c);
    else std::fputc(c, out);
  }
  std::fputc('"', out);
}
void vec(const char* name, const Vec3& p) {
  std::fprintf(out, " %s:", name);
  num("x", p.x), num("y", p.y), num("z", p.z);
}
void vec(const char* name, const Vec2& p) {
  std::fprintf(out, " %s:", name);
  num("x", p.x), num("y", p.y);
}
template <class T>
void opt(const char* name, const std::optional<T>& v) {
  if (!v) {
    std::fprintf(out, " %s=none", name);
    return;
  }
  if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) vec(name, *v);
  else if constexpr (std::is_floating_point_v<T>) num(name, *v);
  else num(name, static_cast<long long>(*v));
}
template <class T>
void integer(const char* name, T v) {
  num(name, static_cast<long long>(v));
}

void common_fields(const EntityCommon& c) {
  std::fprintf(out, "%s", entity_type_name(c.type_code));
  integer("type", c.type_code), integer("offset", c.offset), integer("size", c.size);
  integer("jump_offset", c.jump_offset), integer("jump_bytes", c.jump_bytes);
  integer("place", static_cast<int>(c.place)), integer("deleted", c.deleted), integer("flags", c.flags);
  integer("options", c.options), integer("layer_index", c.layer_index), text("layer", c.layer);
  integer("color", c.color), integer("linetype_index", c.linetype_index), text("linetype", c.linetype);
  num("elevation", c.elevation), num("thickness", c.thickness), vec("extrusion", c.extrusion);
  opt("handle", c.handle), integer("paperspace", c.paperspace);
  for (const XDataItem& item : c.xdata) {
    std::fprintf(out, "\n  xdata");
    integer("code", item.code), text("text", item.text), integer("index", item.index);
    vec("point", item.point), num("real", item.real), integer("integer", item.integer);
  }
}

void text_properties(const TextProperties& t) {
  vec("insert", t.insert), num("height", t.height), num("rotation", t.rotation);
  num("width_factor", t.width_factor), num("oblique", t.oblique), integer("style_index", t.style_index);
  text("style", t.style), integer("generation", t.generation), integer("halign", t.halign);
  integer("valign", t.valign), opt("align_point", t.align_point);
}

template <class Corners>
void corners(const Corners& k) {
  vec("vtx0", k.vtx0), vec("vtx1", k.vtx1), vec("vtx2", k.vtx2), vec("vtx3", k.vtx3);
}

void fields(const Line& k) { vec("start", k.start), vec("end", k.end); }
void fields(const Line3D& k) { vec("start", k.start), vec("end", k.end); }
void fields(const Point& k) { vec("location", k.location), num("angle", k.angle); }
void fields(const Circle& k) { vec("center", k.center), num("radius", k.radius); }
void fields(const Arc& k) {
  vec("center", k.center), num("radius", k.radius), num("start_angle", k.start_angle), num("end_angle", k.end_angle);
}
void fields(const Shape& k) {
  vec("insert", k.insert), num("size", k.size), integer("shape_number", k.shape_number);
  integer("style_index", k.style_index), text("style", k.style), num("rotation", k.rotation);
  opt("xscale", k.xscale), opt("oblique", k.oblique);
}
void fields(const Text& k) { text_properties(k), text("text", k.text); }
void fields(const AttributeDefinition& k) {
  text_properties(k), text("default_value", k.default_value), text("prompt", k.prompt), text("tag", k.tag);
  integer("attribute_flags", k.attribute_flags);
}
void fields(const Attribute& k) {
  text_properties(k), text("value", k.value), text("tag", k.tag), integer("attribute_flags", k.attribute_flags);
  integer("field_length", k.field_length);
}
void fields(const Trace& k) { corners(k); }
void fields(const Solid& k) { corners(k); }
void fields(const Face3D& k) { corners(k), integer("invisible_edges", k.invisible_edges); }
void fields(const BlockBegin& k) { vec("base_point", k.base_point), text("xref_path", k.xref_path), text("name", k.name); }
void fields(const BlockEnd&) {}
void fields(const Insert& k) {
  integer("block_index", k.block_index), text("name", k.name), vec("insert", k.insert);
  num("xscale", k.xscale), num("yscale", k.yscale), num("zscale", k.zscale), num("rotation", k.rotation);
  integer("column_count", k.column_count), integer("row_count", k.row_count);
  num("column_spacing", k.column_spacing), num("row_spacing", k.row_spacing);
  integer("attributes_follow", k.attributes_follow);
}
void fields(const Polyline& k) {
  integer("polyline_flags", k.polyline_flags), num("start_width", k.start_width), num("end_width", k.end_width);
  integer("m_count", k.m_count), integer("n_count", k.n_count), integer("m_density", k.m_density);
  integer("n_density", k.n_density), integer("smooth_type", k.smooth_type);
}
void fields(const Vertex& k) {
  vec("location", k.location), opt("start_width", k.start_width), opt("end_width", k.end_width);
  num("bulge", k.bulge), integer("vertex_flags", k.vertex_flags), num("tangent", k.tangent);
  for (int i = 0; i < 4; ++i) integer("face", k.face[i]);
  integer("face_count", k.face_count);
}
void fields(const SequenceEnd&) {}
void fields(const Dimension& k) {
  integer("block_index", k.block_index), text("name", k.name), vec("defpoint", k.defpoint);
  vec("text_midpoint", k.text_midpoint), opt("insert", k.insert), integer("dimtype", k.dimtype);
  text("text", k.text), opt("defpoint2", k.defpoint2), opt("defpoint3", k.defpoint3);
  opt("defpoint4", k.defpoint4), opt("defpoint5", k.defpoint5), opt("leader_length", k.leader_length);
  opt("angle", k.angle), opt("horizontal_direction", k.horizontal_direction);
  opt("oblique_angle", k.oblique_angle), opt("text_rotation", k.text_rotation);
  opt("dimstyle_index", k.dimstyle_index);
}
void fields(const Viewport& k) {
  vec("center", k.center), num("width", k.width), num("height", k.height), integer("id", k.id);
}
void fields(const OtherRecord&) {}

void error_line(const char* walk, const Error& e) {
  std::fprintf(out, "%s error", walk);
  integer("kind", static_cast<int>(e.kind)), integer("section", static_cast<int>(e.section));
  integer("offset", e.offset), text("message", e.message), text("path", e.path);
  std::fputc('\n', out);
}

void walk(const char* name, EntityRange range, const Error& error) {
  std::fprintf(out, "walk %s\n", name);
  for (const Entity& e : range) {
    std::visit(
        [](const auto& k) {
          common_fields(k);
          std::fprintf(out, "\n ");
          fields(k);
        },
        e);
    std::fputc('\n', out);
  }
  error_line(name, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: entity_dump DRAWING\n");
    return 2;
  }
  auto drawing = Drawing::open(argv[1]);
  if (!drawing) {
    error_line("open", drawing.error());
    return 1;
  }
  Error error;
  walk("entities", drawing->entities(error), error);
  for (const Block& b : drawing->blocks()) {
    Error block_error;
    walk(b.name.c_str(), drawing->block_entities(b, block_error), block_error);
  }
  // A second walk of the entities: what a walk leaves behind must not show.
  Error again;
  walk("entities again", drawing->entities(again), again);
  const EntityCounts counts = drawing->count_entities(error);
  std::fprintf(out, "counts");
  for (std::size_t i = 0; i < counts.live.size(); ++i)
    if (counts.live[i] + counts.deleted[i] != 0) std::fprintf(out, " %zu:%" PRIu64 "/%" PRIu64, i, counts.live[i], counts.deleted[i]);
  std::fputc('\n', out);
  error_line("count", error);
  std::fprintf(out, "warnings %" PRIu64 "\n", drawing->warning_count());
  for (const Warning& w : drawing->warnings()) {
    integer("severity", static_cast<int>(w.severity)), integer("section", static_cast<int>(w.section));
    integer("offset", w.offset), text("message", w.message);
    std::fputc('\n', out);
  }
  return 0;
}
