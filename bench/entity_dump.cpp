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

// Doubles by their bits, so that -0, NaN payloads and the last bit count.
void put_number(const char* name, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // Seventeen significant digits bring a double back exactly, and the bits settle what digits
  // can't show: 1.0 as x gives " x=1/3ff0000000000000", while -0.0 gives "-0/8000000000000000".
  std::fprintf(stdout, " %s=%.17g/%016" PRIx64, name, v, bits);
}
void put_number(const char* name, long long v) { std::fprintf(stdout, " %s=%lld", name, v); }
void put_text(const char* name, std::string_view s) {
  std::fprintf(stdout, " %s=\"", name);
  for (unsigned char c : s) {
    // The backslash is escaped along with the quote, so a text that spells out \x0A can't be
    // mistaken for one with a line feed in it. The byte is taken as unsigned, which keeps 0xC3 at
    // two digits where a signed char would widen to FFFFFFC3.
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') std::fprintf(stdout, "\\x%02X", c);
    else std::fputc(c, stdout);
  }
  std::fputc('"', stdout);
}
void put_point(const char* name, const Vec3& p) {
  std::fprintf(stdout, " %s:", name);
  // The comma operator runs its operands from left to right, so the fields print in the order
  // written, here and in the functions below.
  put_number("x", p.x), put_number("y", p.y), put_number("z", p.z);
}
void put_point(const char* name, const Vec2& p) {
  std::fprintf(stdout, " %s:", name);
  put_number("x", p.x), put_number("y", p.y);
}
template <class T>
void put_optional(const char* name, const std::optional<T>& v) {
  // An absent value prints as "none", so it stays distinct from one that is present and zero.
  if (!v) {
    std::fprintf(stdout, " %s=none", name);
    return;
  }
  // The choice is made at compile time, and the branches not taken are not instantiated: the cast
  // to long long in the last one would not compile for a point.
  if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) put_point(name, *v);
  else if constexpr (std::is_floating_point_v<T>) put_number(name, *v);
  else put_number(name, static_cast<long long>(*v));
}
// An int handed straight to put_number would be ambiguous, as its conversions to double and to
// long long rank alike; the cast here picks the integer overload for the narrower types too.
template <class T>
void put_integer(const char* name, T v) {
  put_number(name, static_cast<long long>(v));
}

// Takes the kind itself, bound as its EntityCommon part, and starts the entity's first line with
// the type's name. It ends without a line break, which put_walk adds.
void put_common_fields(const EntityCommon& c) {
  std::fprintf(stdout, "%s", entity_type_name(c.type_code));
  put_integer("type", c.type_code), put_integer("offset", c.offset), put_integer("size", c.size);
  put_integer("jump_offset", c.jump_offset), put_integer("jump_bytes", c.jump_bytes);
  put_integer("place", static_cast<int>(c.place)), put_integer("deleted", c.deleted), put_integer("record_flags", c.record_flags);
  put_integer("options", c.options), put_integer("layer_index", c.layer_index), put_text("layer", c.layer);
  put_integer("color", c.color), put_integer("linetype_index", c.linetype_index), put_text("linetype", c.linetype);
  put_number("elevation", c.elevation), put_number("thickness", c.thickness), put_point("extrusion", c.extrusion);
  put_optional("handle", c.handle), put_integer("paperspace", c.paperspace);
  // Each item gets a line of its own and prints all its value fields whatever its code, so a
  // difference in a field the code does not use shows as well.
  for (const XDataItem& item : c.xdata) {
    std::fprintf(stdout, "\n  xdata");
    put_integer("code", item.code), put_text("text", item.text), put_integer("index", item.index);
    put_point("point", item.point), put_number("real", item.real), put_integer("integer", item.integer);
  }
}

void put_text_properties(const TextProperties& t) {
  put_point("insert", t.insert), put_number("height", t.height), put_number("rotation", t.rotation);
  put_number("width", t.width), put_number("oblique", t.oblique), put_integer("style_index", t.style_index);
  put_text("style", t.style), put_integer("text_generation_flag", t.text_generation_flag), put_integer("halign", t.halign);
  put_integer("valign", t.valign), put_optional("align_point", t.align_point);
}

// A template, so that one body serves Trace, Solid and Face3D: the type of each corner picks the
// put_point overload, and with it two or three coordinates.
template <class Corners>
void put_corners(const Corners& k) {
  put_point("vtx0", k.vtx0), put_point("vtx1", k.vtx1), put_point("vtx2", k.vtx2), put_point("vtx3", k.vtx3);
}

// The overloads from here on print what is particular to a kind, and the generic lambda in
// put_walk picks among them by type. They must stand before put_walk: lookup by argument at
// instantiation searches the library's namespace, not this unnamed one. A kind that no overload
// accepts stops the build instead of going unprinted.
void put_kind_fields(const Line& k) { put_point("start", k.start), put_point("end", k.end); }
void put_kind_fields(const Line3D& k) { put_point("start", k.start), put_point("end", k.end); }
void put_kind_fields(const Point& k) { put_point("location", k.location), put_number("angle", k.angle); }
void put_kind_fields(const Circle& k) { put_point("center", k.center), put_number("radius", k.radius); }
void put_kind_fields(const Arc& k) {
  put_point("center", k.center), put_number("radius", k.radius);
  put_number("start_angle", k.start_angle), put_number("end_angle", k.end_angle);
}
void put_kind_fields(const Shape& k) {
  put_point("insert", k.insert), put_number("size", k.size), put_integer("shape_number", k.shape_number);
  put_integer("style_index", k.style_index), put_text("style", k.style), put_number("rotation", k.rotation);
  put_optional("xscale", k.xscale), put_optional("oblique", k.oblique);
}
void put_kind_fields(const Text& k) { put_text_properties(k), put_text("text", k.text); }
void put_kind_fields(const AttributeDefinition& k) {
  put_text_properties(k), put_text("text", k.text), put_text("prompt", k.prompt), put_text("tag", k.tag);
  put_integer("flags", k.flags);
}
void put_kind_fields(const Attribute& k) {
  put_text_properties(k), put_text("text", k.text), put_text("tag", k.tag);
  put_integer("flags", k.flags);
  put_integer("field_length", k.field_length);
}
void put_kind_fields(const Trace& k) { put_corners(k); }
void put_kind_fields(const Solid& k) { put_corners(k); }
void put_kind_fields(const Face3D& k) { put_corners(k), put_integer("invisible", k.invisible); }
void put_kind_fields(const BlockBegin& k) {
  put_point("base_point", k.base_point), put_text("xref_path", k.xref_path), put_text("name", k.name);
}
// Adds nothing to the common fields, but std::visit needs a call that compiles for each
// alternative, so the empty bodies have to stay.
void put_kind_fields(const BlockEnd&) {}
void put_kind_fields(const Insert& k) {
  put_integer("block_index", k.block_index), put_text("name", k.name), put_point("insert", k.insert);
  put_number("xscale", k.xscale), put_number("yscale", k.yscale), put_number("zscale", k.zscale);
  put_number("rotation", k.rotation);
  put_integer("column_count", k.column_count), put_integer("row_count", k.row_count);
  put_number("column_spacing", k.column_spacing), put_number("row_spacing", k.row_spacing);
  put_integer("attribs_follow", k.attribs_follow);
}
void put_kind_fields(const Polyline& k) {
  put_integer("flags", k.flags), put_number("default_start_width", k.default_start_width);
  put_number("default_end_width", k.default_end_width);
  put_integer("m_count", k.m_count), put_integer("n_count", k.n_count), put_integer("m_smooth_density", k.m_smooth_density);
  put_integer("n_smooth_density", k.n_smooth_density), put_integer("smooth_type", k.smooth_type);
}
void put_kind_fields(const Vertex& k) {
  put_point("location", k.location), put_optional("start_width", k.start_width), put_optional("end_width", k.end_width);
  put_number("bulge", k.bulge), put_integer("flags", k.flags), put_number("tangent", k.tangent);
  // All four entries print under the same name, whatever face_count holds, and are told apart by
  // their order.
  for (int i = 0; i < 4; ++i) put_integer("face", k.face[i]);
  put_integer("face_count", k.face_count);
}
void put_kind_fields(const SequenceEnd&) {}
// The optional fields print even when absent, so each dimension has the same sequence of names
// whatever its dimtype.
void put_kind_fields(const Dimension& k) {
  put_integer("block_index", k.block_index), put_text("geometry", k.geometry), put_point("defpoint", k.defpoint);
  put_point("text_midpoint", k.text_midpoint), put_optional("insert", k.insert), put_integer("dimtype", k.dimtype);
  put_text("text", k.text), put_optional("defpoint2", k.defpoint2), put_optional("defpoint3", k.defpoint3);
  put_optional("defpoint4", k.defpoint4), put_optional("defpoint5", k.defpoint5);
  put_optional("leader_length", k.leader_length);
  put_optional("angle", k.angle), put_optional("horizontal_direction", k.horizontal_direction);
  put_optional("oblique_angle", k.oblique_angle), put_optional("text_rotation", k.text_rotation);
  put_optional("dimstyle_index", k.dimstyle_index);
}
void put_kind_fields(const Viewport& k) {
  put_point("center", k.center), put_number("width", k.width), put_number("height", k.height), put_integer("id", k.id);
}
void put_kind_fields(const OtherRecord&) {}

// Printed after a walk whether or not it failed, so an error that appears in one dump and not in
// the other changes a line both have.
void put_error_line(const char* walk, const Error& e) {
  std::fprintf(stdout, "%s error", walk);
  put_integer("kind", static_cast<int>(e.kind)), put_integer("section", static_cast<int>(e.section));
  put_integer("offset", e.offset), put_text("message", e.message), put_text("path", e.path);
  std::fputc('\n', stdout);
}

// `error` must be the object the range was made with. It is held by reference and read only after
// the loop, so that what the walk reports on its way is seen.
void put_walk(const char* name, EntityRange range, const Error& error) {
  std::fprintf(stdout, "walk %s\n", name);
  for (const Entity& e : range) {
    std::visit(
        [](const auto& k) {
          put_common_fields(k);
          // This one space and the one each put function writes first indent the kind's fields by
          // two, like the xdata lines above them.
          std::fprintf(stdout, "\n ");
          put_kind_fields(k);
        },
        e);
    std::fputc('\n', stdout);
  }
  put_error_line(name, error);
}

}  // namespace

// Exit status 2 is for wrong usage and 1 for a drawing that does not open. Errors met later in a
// walk or in the count are part of the text and leave the status at 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: entity_dump DRAWING\n");
    return 2;
  }
  auto drawing = Drawing::open(argv[1]);
  if (!drawing) {
    put_error_line("open", drawing.error());
    return 1;
  }
  Error error;
  put_walk("entities", drawing->entities(error), error);
  for (const Block& b : drawing->blocks()) {
    // A new Error for each block, so that one block's failure can't show up under the next.
    Error block_error;
    put_walk(b.name.c_str(), drawing->block_entities(b, block_error), block_error);
  }
  // A second walk of the entities: what a walk leaves behind must not show.
  Error again;
  put_walk("entities again", drawing->entities(again), again);
  const EntityCounts counts = drawing->count_entities(error);
  std::fprintf(stdout, "counts");
  // Indexes with neither live nor deleted entities are left out. Three live and one deleted at
  // index 1 print as " 1:3/1".
  for (std::size_t i = 0; i < counts.live.size(); ++i)
    if (counts.live[i] + counts.deleted[i] != 0)
      std::fprintf(stdout, " %zu:%" PRIu64 "/%" PRIu64, i, counts.live[i], counts.deleted[i]);
  std::fputc('\n', stdout);
  put_error_line("count", error);
  // The total comes from its own call and not from the length of the list below, so a change in
  // either one shows.
  std::fprintf(stdout, "warnings %" PRIu64 "\n", drawing->warning_count());
  for (const Warning& w : drawing->warnings()) {
    put_integer("severity", static_cast<int>(w.severity)), put_integer("section", static_cast<int>(w.section));
    put_integer("offset", w.offset), put_text("message", w.message);
    std::fputc('\n', stdout);
  }
  return 0;
}
