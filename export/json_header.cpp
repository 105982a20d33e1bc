#include "export/json_header.h"

#include <type_traits>
#include <variant>

#include <karvel/header_settings.h>

#include "export/calendar_text.h"
#include "export/current_linetype.h"
#include "batch/number_text.h"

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


void optional_name(JsonOutput& w, std::string_view key, std::string_view name) {
  w.key(key);
  if (name.empty())
    w.null();
  else
    w.text(name);
}

// A setting under its name, as its kind is written.
void write_setting(JsonOutput& w, const Header& h, const HeaderSetting& setting) {
  std::visit(
      [&](auto member) {
        const auto& value = h.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, double>) {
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
          char text[batch::kNumberTextSize];
          w.member_text(setting.name, std::string_view(text, batch::write_hex(text, value) - text));
        } else {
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
    if (setting.name == "clayer_index")
      optional_name(w, "clayer", drawing.current_layer() ? std::string_view(drawing.current_layer()->name) : "");
    if (setting.name == "textstyle_index")
      optional_name(w, "textstyle",
                    drawing.current_text_style() ? std::string_view(drawing.current_text_style()->name) : "");
  }
  w.end_object();
}

namespace {

void entry(JsonOutput& w, const TableEntry& e) {
  w.begin_object(JsonOutput::Layout::compact);
  w.member_text("name", e.name);
  w.member_integer("offset", e.offset);
  w.member_integer("flags", e.flags);
  w.member_bool("purged", e.purged);
}


}  // namespace

void write_json_tables(JsonOutput& w, const Drawing& drawing) {
  w.key("tables");
  w.begin_object();

  w.key("layers");
  w.begin_array();
  for (const Layer& layer : drawing.layers()) {
    entry(w, layer);
    w.member_integer("color", layer.color);
    w.member_bool("off", layer.off);
    w.member_bool("frozen", layer.frozen);
    w.member_integer("linetype_index", layer.linetype_index);
    optional_name(w, "linetype", layer.linetype);
    w.end_object();
  }
  w.end_array();

  w.key("linetypes");
  w.begin_array();
  for (const Linetype& linetype : drawing.linetypes()) {
    entry(w, linetype);
    w.member_text("description", linetype.description);
    w.member_integer("alignment", linetype.alignment);
    w.member("pattern_length", linetype.pattern_length);
    w.key("pattern");
    w.begin_array(JsonOutput::Layout::compact);
    for (double length : linetype.pattern) w.number(length);
    w.end_array();
    w.end_object();
  }
  w.end_array();

  w.key("styles");
  w.begin_array();
  for (const TextStyle& style : drawing.styles()) {
    entry(w, style);
    w.member("height", style.height);
    w.member("width", style.width);
    w.member_angle("oblique", style.oblique);
    w.member_integer("generation", style.generation);
    w.member("last_height", style.last_height);
    w.member_text("font", style.font);
    w.member_text("bigfont", style.bigfont);
    w.member_bool("is_shape_file", style.is_shape_file);
    w.end_object();
  }
  w.end_array();

  w.key("views");
  w.begin_array();
  for (const View& view : drawing.views()) {
    entry(w, view);
    w.member("height", view.height);
    w.member_point("center", view.center);
    w.member("width", view.width);
    w.member_point("direction", view.direction);
    w.member_integer("mode_byte", view.mode_byte);
    w.member_point("target", view.target);
    w.member("lens_length", view.lens_length);
    w.member("front_clip", view.front_clip);
    w.member("back_clip", view.back_clip);
    w.member_angle("twist", view.twist);
    w.member_integer("view_mode", view.view_mode);
    w.end_object();
  }
  w.end_array();

  w.key("ucs");
  w.begin_array();
  for (const Ucs& ucs : drawing.ucs()) {
    entry(w, ucs);
    w.member_point("origin", ucs.origin);
    w.member_point("x_axis", ucs.x_axis);
    w.member_point("y_axis", ucs.y_axis);
    w.end_object();
  }
  w.end_array();

  w.key("viewports");
  w.begin_array();
  for (const Vport& vport : drawing.vports()) {
    entry(w, vport);
    w.member_point("lower_left", vport.lower_left);
    w.member_point("upper_right", vport.upper_right);
    w.member_point("target", vport.target);
    w.member_point("direction", vport.direction);
    w.member_angle("twist", vport.twist);
    w.member("height", vport.height);
    w.member_point("center", vport.center);
    w.member("aspect_ratio", vport.aspect_ratio);
    w.member("lens_length", vport.lens_length);
    w.member("front_clip", vport.front_clip);
    w.member("back_clip", vport.back_clip);
    w.member_point("snap_base", vport.snap_base);
    w.member_point("snap_spacing", vport.snap_spacing);
    w.member_point("grid_spacing", vport.grid_spacing);
    w.member_angle("snap_angle", vport.snap_angle);
    w.member_integer("view_mode", vport.view_mode);
    w.member_integer("circle_zoom", vport.circle_zoom);
    w.member_integer("fast_zoom", vport.fast_zoom);
    w.member_integer("ucs_icon", vport.ucs_icon);
    w.member_integer("snap_on", vport.snap_on);
    w.member_integer("grid_on", vport.grid_on);
    w.member_integer("snap_style", vport.snap_style);
    w.member_integer("snap_isopair", vport.snap_isopair);
    w.end_object();
  }
  w.end_array();

  w.key("blocks");
  w.begin_array();
  for (const Block& block : drawing.blocks()) {
    entry(w, block);
    w.member_integer("definition_offset", block.definition_offset);
    w.member_point("base_point", block.base_point);
    w.member_text("xref_path", block.xref_path);
    w.member_bool("anonymous", block.anonymous());
    w.end_object();
  }
  w.end_array();

  w.key("appids");
  w.begin_array(JsonOutput::Layout::compact);
  for (const std::string& name : drawing.application_names()) w.text(name);
  w.end_array();

  w.end_object();
}

}  // namespace karvel::exporter
