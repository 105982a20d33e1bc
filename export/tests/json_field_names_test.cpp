#include "export/json_entities.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include <karvel/entities.h>

#include "batch/text_sink.h"
#include "export/export_notes.h"
#include "export/json_output.h"

namespace karvel::exporter {
namespace {

// An entity of the kind with every optional field stored, so that its
// JSON writes every member.
template <class Kind>
Kind with_every_field() {
  Kind e;
  e.handle = 0x2A;
  if constexpr (std::is_base_of_v<TextProperties, Kind>) e.align_point = Vec2{1.0, 2.0};
  if constexpr (std::is_same_v<Kind, Shape>) {
    e.xscale = 1.0;
    e.oblique = 0.5;
  }
  if constexpr (std::is_same_v<Kind, Vertex>) {
    e.start_width = 1.0;
    e.end_width = 2.0;
    e.face_count = 3;
  }
  if constexpr (std::is_same_v<Kind, Dimension>) {
    e.insert = e.defpoint2 = e.defpoint3 = e.defpoint4 = e.defpoint5 = Vec3{1.0, 2.0, 3.0};
    e.leader_length = e.angle = e.horizontal_direction = e.oblique_angle = e.text_rotation = 0.5;
    e.dimstyle_index = 1;
  }
  return e;
}

template <std::size_t... I>
std::vector<Entity> every_kind(std::index_sequence<I...>) {
  return {Entity(with_every_field<std::variant_alternative_t<I, Entity>>())...};
}

// The names of the members of the object `json` (not of the objects in it).
std::set<std::string> member_names(const std::string& json) {
  std::set<std::string> names;
  int depth = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (c != '"') continue;
    std::size_t end = i + 1;
    while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
    if (depth == 1 && end + 1 < json.size() && json[end + 1] == ':') names.insert(json.substr(i + 1, end - i - 1));
    i = end;
  }
  return names;
}

std::string json_of(const Entity& entity) {
  std::ostringstream out;
  ExportNotes notes;
  batch::TextSink sink(out);
  JsonOutput w(sink, CodePage::cp437, notes, false);
  begin_json_entity(w, entity);
  w.end_object();
  sink.flush();
  return out.str();
}

// The library's structs and the JSON name a field alike: each field that
// a record stores is the JSON member of its name, and each member is a
// field of its name (a renamed member or field breaks the pair, and with
// it which member a short record's missing field makes null). The JSON
// gives the linetype by its name only; besides the stored fields it writes
// what the record's header and the walk give, the names of what the
// indexes name, and each angle in radians beside its degrees.
TEST(JsonEntities, EachFieldOfTheLibraryIsTheMemberOfItsName) {
  const std::set<std::string> beside_fields = {"type", "offset",   "layer", "linetype",
                                               "style", "name", "geometry", "xdata", "attribs_follow"};
  for (const Entity& entity : every_kind(std::make_index_sequence<std::variant_size_v<Entity>>())) {
    const std::string json = json_of(entity);
    const std::set<std::string> members = member_names(json);
    std::set<std::string> fields;
    for (std::string_view field : field_names(entity)) {
      fields.emplace(field);
      if (field == "linetype_index") continue;
      EXPECT_TRUE(members.count(std::string(field))) << "kind " << entity.index() << ": " << field << " in " << json;
    }
    for (const std::string& member : members) {
      const bool radians = member.ends_with("_rad") && fields.count(member.substr(0, member.size() - 4));
      EXPECT_TRUE(fields.count(member) || beside_fields.count(member) || radians)
          << "kind " << entity.index() << ": member " << member << " in " << json;
    }
  }
}

}  // namespace
}  // namespace karvel::exporter
