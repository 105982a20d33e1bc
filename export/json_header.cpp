/*
 * Writes two members, "header" and "tables", into a JSON object the caller has already opened. The
 * header part is data-driven: it walks header_settings, and each entry's pointer to member picks
 * the field and, by its type, the form of the value. The table part starts each record's object
 * through entry(), whose Members turns fields a short record lacks into null. Output streams in
 * call order, so each key needs its value and each begin its end.
 */
#include "export/json_header.h"

#include <type_traits>
#include <variant>

#include <karvel/header_settings.h>

#include "export/calendar_text.h"
#include "export/current_linetype.h"
#include "batch/number_text.h"
#include "export/json_members.h"

namespace karvel::exporter {

namespace {

// "1993-04-15T13:45:12.345", or null for a day before the calendar's
// first (a drawing never saved holds day 0).
void date(JsonOutput& w, std::string_view name, const DateStamp& stamp) {
  w.key(name);
  const std::optional<std::string> text = iso_date_time(stamp);
  if (text)
    w.text(*text);
  else
    w.null();
}


// An empty name and a name that could not be resolved look the same here: both give null, never an
// empty string.
void optional_name(JsonOutput& w, std::string_view key, std::string_view name) {
  w.key(key);
  if (name.empty())
    w.null();
  else
    w.text(name);
}

// A setting under its name, as its kind is written.
void write_setting(JsonOutput& w, const Header& h, const HeaderSetting& setting) {
  // The lambda gets the pointer to member that the setting holds. T is fixed at compile time for
  // each alternative, so if constexpr drops the branches that would not compile for it.
  std::visit(
      [&](auto member) {
        const auto& value = h.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, double>) {
          // An angle and a plain number are both doubles, so the type cannot tell them apart and
          // the setting's kind decides at run time.
          if (setting.kind == SettingKind::angle)
            w.member_angle(setting.name, value);
          else
            w.member(setting.name, value);
        } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
          w.member_point(setting.name, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          w.member_text(setting.name, value);
        } else if constexpr (std::is_same_v<T, DateStamp>) {
          date(w, setting.name, value);
        } else if constexpr (std::is_same_v<T, Timer>) {
          w.member(setting.name, value.total_seconds());
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          // write_hex returns the end of the digits, so end minus start is the length: 4660 gives
          // "1234", length 4. As a string the value survives readers that hold JSON numbers as
          // doubles, which cannot represent every 64-bit integer.
          char text[batch::kNumberTextSize];
          w.member_text(setting.name, std::string_view(text, batch::write_hex(text, value) - text));
        } else {
          // Every remaining type is written as an integer; a new alternative of another sort needs
          // its own branch above, or it is converted or fails to compile.
          w.member_integer(setting.name, value);
        }
      },
      setting.member);
}

}  // namespace

void write_json_header(JsonOutput& w, const Drawing& drawing) {
  const Header& h = drawing.header();
  w.key("header");
  w.begin_object();
  w.member_integer("level", h.level);
  w.key("sections");
  w.begin_object(JsonOutput::Layout::compact);
  w.member_integer("entity_start", h.sections.entity_start);
  w.member_integer("entity_end", h.sections.entity_end);
  w.member_integer("block_start", h.sections.block_start);
  w.member_integer("block_size", h.sections.block_size);
  w.member_integer("extra_start", h.sections.extra_start);
  w.member_integer("extra_size", h.sections.extra_size);
  w.end_object();
  w.key("table_directory");
  w.begin_object(JsonOutput::Layout::compact);
  const std::pair<const char*, const TableDirectoryEntry*> tables[] = {
      {"blocks", &h.block_table}, {"layers", &h.layer_table}, {"styles", &h.style_table},
      {"linetypes", &h.linetype_table}, {"views", &h.view_table}, {"ucs", &h.ucs_table},
      {"viewports", &h.vport_table}};
  for (const auto& [name, table] : tables) {
    w.key(name);
    w.begin_object(JsonOutput::Layout::compact);
    w.member_integer("start", table->start);
    w.member_integer("record_count", table->record_count);
    w.member_integer("record_size", table->record_size);
    w.end_object();
  }
  w.end_object();
  for (const HeaderSetting& setting : header_settings) {
    write_setting(w, h, setting);
    // The current linetype, layer and text style by name beside their index.
    if (setting.name == "celtype_index") optional_name(w, "celtype", current_linetype_name(drawing));
    // Without a current layer the view is empty and optional_name writes null, while the index
    // just written still shows what the header holds.
    if (setting.name == "clayer_index")
      optional_name(w, "clayer", drawing.current_layer() ? std::string_view(drawing.current_layer()->name) : "");
    if (setting.name == "textstyle_index")
      optional_name(w, "textstyle",
                    drawing.current_text_style() ? std::string_view(drawing.current_text_style()->name) : "");
  }
  w.end_object();
}

namespace {

// The field of a table record of kind Record that its JSON member `key`
// is written from.
template <class Record>
std::string_view table_field(std::string_view key) {
  // A derived member is only as present as the field it comes from: if a record ends before its
  // flags, purged and frozen become null instead of a false that was not stored.
  if (key == "purged" || key == "frozen" || key == "is_shape_file") return "flags";
  if (key == "off") return "color";
  if (key == "linetype") return "linetype_index";
  if (key == "anonymous") return "name";
  // Read from the definition the offset leads to.
  if (std::is_same_v<Record, Block> && (key == "base_point" || key == "xref_path")) return "definition_offset";
  // The radian twin of an angle shares its field: "twist_rad" has 9 characters, and dropping the
  // last 4 leaves "twist".
  if (key.ends_with("_rad")) return key.substr(0, key.size() - 4);
  return key;
}

// The fields a table record too short for them does not hold.
template <class Record>
struct TableLacking {
  const Record& record;
  bool lacks(std::string_view key) const {
    // A complete record stops at the first test, so the name lookup runs only for records with
    // something missing.
    return record.missing_fields != 0 && !held(record, table_field<Record>(key));
  }
};

template <class Record>
using TableMembers = Members<TableLacking<Record>>;

// Opens the record's object with what every record has.
template <class Record>
TableMembers<Record> entry(JsonOutput& w, const Record& e) {
  // The returned Members refers to w and to the record, so both must outlive it; the loops below
  // use it within one iteration. The object stays open, and the caller closes it after its own
  // members.
  TableMembers<Record> m{w, {e}};
  w.begin_object(JsonOutput::Layout::compact);
  m.text("name", e.name);
  w.member_integer("offset", e.offset);
  m.integer("flags", e.flags);
  m.boolean("purged", e.purged);
  return m;
}

}  // namespace

void write_json_tables(JsonOutput& w, const Drawing& drawing) {
  w.key("tables");
  w.begin_object();

  w.key("layers");
  w.begin_array();
  for (const Layer& layer : drawing.layers()) {
    auto m = entry(w, layer);
    m.integer("color", layer.color);
    m.boolean("off", layer.off);
    m.boolean("frozen", layer.frozen);
    m.integer("linetype_index", layer.linetype_index);
    // Both linetype members depend on linetype_index. A record that lacks it gives two nulls,
    // while an index of 7 that names no linetype gives 7 and null.
    m.name("linetype", layer.linetype);
    w.end_object();
  }
  w.end_array();

  w.key("linetypes");
  w.begin_array();
  for (const Linetype& linetype : drawing.linetypes()) {
    auto m = entry(w, linetype);
    m.text("description", linetype.description);
    m.integer("alignment", linetype.alignment);
    m.number("pattern_length", linetype.pattern_length);
    // Members has no call for arrays, so the check is made by hand. It keeps two cases apart: null
    // for a field the record lacks, [] for a pattern without lengths.
    if (m.lacks("pattern")) {
      m.none("pattern");
    } else {
      w.key("pattern");
      w.begin_array(JsonOutput::Layout::compact);
      for (double length : linetype.pattern) w.number(length);
      w.end_array();
    }
    w.end_object();
  }
  w.end_array();

  w.key("styles");
  w.begin_array();
  for (const TextStyle& style : drawing.styles()) {
    auto m = entry(w, style);
    m.number("height", style.height);
    m.number("width", style.width);
    // For a record without this field angle() writes two nulls, one under oblique and one under
    // oblique_rad.
    m.angle("oblique", style.oblique);
    m.integer("generation", style.generation);
    m.number("last_height", style.last_height);
    m.text("font", style.font);
    m.text("bigfont", style.bigfont);
    m.boolean("is_shape_file", style.is_shape_file);
    w.end_object();
  }
  w.end_array();

  w.key("views");
  w.begin_array();
  for (const View& view : drawing.views()) {
    auto m = entry(w, view);
    m.number("height", view.height);
    m.point("center", view.center);
    m.number("width", view.width);
    m.point("direction", view.direction);
    m.integer("mode_byte", view.mode_byte);
    m.point("target", view.target);
    m.number("lens_length", view.lens_length);
    m.number("front_clip", view.front_clip);
    m.number("back_clip", view.back_clip);
    m.angle("twist", view.twist);
    m.integer("view_mode", view.view_mode);
    w.end_object();
  }
  w.end_array();

  w.key("ucs");
  w.begin_array();
  for (const Ucs& ucs : drawing.ucs()) {
    auto m = entry(w, ucs);
    m.point("origin", ucs.origin);
    m.point("x_axis", ucs.x_axis);
    m.point("y_axis", ucs.y_axis);
    w.end_object();
  }
  w.end_array();

  w.key("viewports");
  w.begin_array();
  for (const Vport& vport : drawing.vports()) {
    auto m = entry(w, vport);
    m.point("lower_left", vport.lower_left);
    m.point("upper_right", vport.upper_right);
    m.point("target", vport.target);
    m.point("direction", vport.direction);
    m.angle("twist", vport.twist);
    m.number("height", vport.height);
    m.point("center", vport.center);
    m.number("aspect_ratio", vport.aspect_ratio);
    m.number("lens_length", vport.lens_length);
    m.number("front_clip", vport.front_clip);
    m.number("back_clip", vport.back_clip);
    m.point("snap_base", vport.snap_base);
    m.point("snap_spacing", vport.snap_spacing);
    m.point("grid_spacing", vport.grid_spacing);
    m.angle("snap_angle", vport.snap_angle);
    m.integer("view_mode", vport.view_mode);
    m.integer("circle_zoom", vport.circle_zoom);
    m.integer("fast_zoom", vport.fast_zoom);
    m.integer("ucs_icon", vport.ucs_icon);
    m.integer("snap_on", vport.snap_on);
    m.integer("grid_on", vport.grid_on);
    m.integer("snap_style", vport.snap_style);
    m.integer("snap_isopair", vport.snap_isopair);
    w.end_object();
  }
  w.end_array();

  w.key("blocks");
  w.begin_array();
  for (const Block& block : drawing.blocks()) {
    auto m = entry(w, block);
    m.integer("definition_offset", block.definition_offset);
    // base_point and xref_path are checked against definition_offset, so a record too short for
    // that offset gives null for all three.
    m.point("base_point", block.base_point);
    m.text("xref_path", block.xref_path);
    m.boolean("anonymous", block.anonymous());
    w.end_object();
  }
  w.end_array();

  w.key("appids");
  w.begin_array(JsonOutput::Layout::compact);
  // These are bare strings with no record behind them, so no missing-field check applies and they
  // go straight to the writer.
  for (const std::string& name : drawing.application_names()) w.text(name);
  w.end_array();

  w.end_object();
}

}  // namespace karvel::exporter
