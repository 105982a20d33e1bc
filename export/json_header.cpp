#include "export/json_header.h"

#include "export/calendar_text.h"
#include "export/current_linetype.h"
#include "export/number_text.h"

namespace karvel::exporter {

namespace {

// "1993-04-15T13:45:12.345", or null for a day before the calendar's
// first (a drawing never saved holds day 0).
void date(JsonWriter& w, std::string_view name, const DateStamp& stamp) {
  w.key(name);
  const std::optional<std::string> text = iso_date_time(stamp);
  if (text)
    w.text(*text);
  else
    w.null();
}


void optional_name(JsonWriter& w, std::string_view key, std::string_view name) {
  w.key(key);
  if (name.empty())
    w.null();
  else
    w.text(name);
}

}  // namespace

void write_json_header(JsonWriter& w, const Drawing& drawing) {
  const Header& h = drawing.header();
  w.key("header");
  w.begin_object();
  w.member_integer("level", h.level);
  w.key("sections");
  w.begin_object(JsonWriter::Layout::compact);
  w.member_integer("entity_start", h.sections.entity_start);
  w.member_integer("entity_end", h.sections.entity_end);
  w.member_integer("block_start", h.sections.block_start);
  w.member_integer("block_size", h.sections.block_size);
  w.member_integer("extra_start", h.sections.extra_start);
  w.member_integer("extra_size", h.sections.extra_size);
  w.end_object();
  w.key("table_directory");
  w.begin_object(JsonWriter::Layout::compact);
  const std::pair<const char*, const TableDirectoryEntry*> tables[] = {
      {"blocks", &h.block_table}, {"layers", &h.layer_table}, {"styles", &h.style_table},
      {"linetypes", &h.linetype_table}, {"views", &h.view_table}, {"ucs", &h.ucs_table},
      {"viewports", &h.vport_table}};
  for (const auto& [name, table] : tables) {
    w.key(name);
    w.begin_object(JsonWriter::Layout::compact);
    w.member_integer("start", table->start);
    w.member_integer("record_count", table->record_count);
    w.member_integer("record_size", table->record_size);
    w.end_object();
  }
  w.end_object();
  w.member_point("insbase", h.insbase);
  w.member_point("extmin", h.extmin);
  w.member_point("extmax", h.extmax);
  w.member_point("limmin", h.limmin);
  w.member_point("limmax", h.limmax);
  w.member_point("viewctr", h.viewctr);
  w.member("viewsize", h.viewsize);
  w.member_point("snapunit", h.snapunit);
  w.member_point("snapbase", h.snapbase);
  w.member_angle("snapang", h.snapang);
  w.member_integer("snapstyle", h.snapstyle);
  w.member_integer("snapisopair", h.snapisopair);
  w.member_integer("gridmode", h.gridmode);
  w.member_point("gridunit", h.gridunit);
  w.member_integer("orthomode", h.orthomode);
  w.member_integer("regenmode", h.regenmode);
  w.member_integer("fillmode", h.fillmode);
  w.member_integer("qtextmode", h.qtextmode);
  w.member_integer("dragmode", h.dragmode);
  w.member("ltscale", h.ltscale);
  w.member("textsize", h.textsize);
  w.member_integer("lunits", h.lunits);
  w.member_integer("luprec", h.luprec);
  w.member_integer("axismode", h.axismode);
  w.member_point("axisunit", h.axisunit);
  w.member("sketchinc", h.sketchinc);
  w.member("filletrad", h.filletrad);
  w.member_integer("aunits", h.aunits);
  w.member_integer("auprec", h.auprec);
  w.member_integer("osmode", h.osmode);
  w.member_integer("attmode", h.attmode);
  w.member_text("menu", h.menu);
  w.member("elevation", h.elevation);
  w.member("thickness", h.thickness);
  w.member_point("viewdir", h.viewdir);
  w.member_integer("blipmode", h.blipmode);
  w.member_integer("coords", h.coords);
  w.member_integer("cecolor", h.cecolor);
  w.member_integer("celtype_index", h.celtype);
  optional_name(w, "celtype", current_linetype_name(drawing));
  w.member_integer("clayer_index", h.clayer_index);
  optional_name(w, "clayer", drawing.current_layer() ? std::string_view(drawing.current_layer()->name) : "");
  w.member_integer("textstyle_index", h.textstyle_index);
  optional_name(w, "textstyle",
                drawing.current_text_style() ? std::string_view(drawing.current_text_style()->name) : "");
  w.member_integer("entity_count", h.entity_count);
  w.member_integer("snapmode", h.snapmode);
  w.member("tracewid", h.tracewid);
  w.member_integer("zoompercent", h.zoompercent);
  w.member_integer("usrtimer", h.usrtimer);
  w.member_integer("useri1", h.useri1);
  w.member_integer("useri2", h.useri2);
  w.member_integer("useri3", h.useri3);
  w.member_integer("useri4", h.useri4);
  w.member_integer("useri5", h.useri5);
  w.member("userr1", h.userr1);
  w.member("userr2", h.userr2);
  w.member("userr3", h.userr3);
  w.member("userr4", h.userr4);
  w.member("userr5", h.userr5);
  w.member_integer("view_not_plan", h.view_not_plan);
  date(w, "tdcreate", h.tdcreate);
  date(w, "tdupdate", h.tdupdate);
  w.member("tdindwg", h.tdindwg.total_seconds());
  w.member("tdusrtimer", h.tdusrtimer.total_seconds());
  w.member_integer("fastzoom", h.fastzoom);
  w.member_integer("skpoly", h.skpoly);
  w.member_angle("angbase", h.angbase);
  w.member_integer("angdir", h.angdir);
  w.member_integer("pdmode", h.pdmode);
  w.member("pdsize", h.pdsize);
  w.member("plinewid", h.plinewid);
  w.member_integer("limcheck", h.limcheck);
  w.member_integer("splinesegs", h.splinesegs);
  w.member_integer("splframe", h.splframe);
  w.member_integer("attreq", h.attreq);
  w.member_integer("attdia", h.attdia);
  w.member("chamfera", h.chamfera);
  w.member("chamferb", h.chamferb);
  w.member_integer("mirrtext", h.mirrtext);
  w.member_point("ucsorg", h.ucsorg);
  w.member_point("ucsxdir", h.ucsxdir);
  w.member_point("ucsydir", h.ucsydir);
  w.member_point("target", h.target);
  w.member("lenslength", h.lenslength);
  w.member("frontz", h.frontz);
  w.member("backz", h.backz);
  w.member_integer("ucs_flag", h.ucs_flag);
  w.member_text("ucsname", h.ucsname);
  w.member_integer("handling", h.handling);
  {
    char text[kNumberTextSize];
    w.member_text("handseed", std::string_view(text, write_hex(text, h.handseed) - text));
  }
  w.member_integer("worldview", h.worldview);
  w.member_integer("unitmode", h.unitmode);
  w.member_integer("surfu", h.surfu);
  w.member_integer("surfv", h.surfv);
  w.member_integer("surftype", h.surftype);
  w.member_integer("surftab1", h.surftab1);
  w.member_integer("surftab2", h.surftab2);
  w.member_integer("flatland", h.flatland);
  w.member_integer("splinetype", h.splinetype);
  w.member_integer("ucsicon", h.ucsicon);
  w.member_integer("tilemode", h.tilemode);
  w.member_integer("plimcheck", h.plimcheck);
  w.member_integer("cvport", h.cvport);
  w.member_integer("maxactvp", h.maxactvp);
  w.member_integer("shadedge", h.shadedge);
  w.member_integer("shadedif", h.shadedif);
  w.member_point("pextmin", h.pextmin);
  w.member_point("pextmax", h.pextmax);
  w.member_point("plimmin", h.plimmin);
  w.member_point("plimmax", h.plimmax);
  w.member("pelevation", h.pelevation);
  w.member("dimscale", h.dimscale);
  w.member("dimasz", h.dimasz);
  w.member("dimexo", h.dimexo);
  w.member("dimdli", h.dimdli);
  w.member("dimexe", h.dimexe);
  w.member("dimtp", h.dimtp);
  w.member("dimtm", h.dimtm);
  w.member("dimtxt", h.dimtxt);
  w.member("dimcen", h.dimcen);
  w.member("dimtsz", h.dimtsz);
  w.member("dimrnd", h.dimrnd);
  w.member("dimdle", h.dimdle);
  w.member_integer("dimtol", h.dimtol);
  w.member_integer("dimlim", h.dimlim);
  w.member_integer("dimtih", h.dimtih);
  w.member_integer("dimtoh", h.dimtoh);
  w.member_integer("dimse1", h.dimse1);
  w.member_integer("dimse2", h.dimse2);
  w.member_integer("dimtad", h.dimtad);
  w.member_integer("dimzin", h.dimzin);
  w.member_text("dimblk", h.dimblk);
  w.member_integer("dimalt", h.dimalt);
  w.member_integer("dimaltd", h.dimaltd);
  w.member_integer("dimsho", h.dimsho);
  w.member_integer("dimaso", h.dimaso);
  w.member_text("dimpost", h.dimpost);
  w.member_text("dimapost", h.dimapost);
  w.member("dimaltf", h.dimaltf);
  w.member("dimlfac", h.dimlfac);
  w.member_integer("dimtofl", h.dimtofl);
  w.member_integer("dimsah", h.dimsah);
  w.member_integer("dimtix", h.dimtix);
  w.member_integer("dimsoxd", h.dimsoxd);
  w.member_text("dimblk1", h.dimblk1);
  w.member_text("dimblk2", h.dimblk2);
  w.member_integer("dimstyle", h.dimstyle);
  w.member_integer("dimclrd", h.dimclrd);
  w.member_integer("dimclre", h.dimclre);
  w.member_integer("dimclrt", h.dimclrt);
  w.member("dimtfac", h.dimtfac);
  w.member("dimgap", h.dimgap);
  w.member("dimtvp", h.dimtvp);
  w.end_object();
}

namespace {

void entry(JsonWriter& w, const TableEntry& e) {
  w.begin_object(JsonWriter::Layout::compact);
  w.member_text("name", e.name);
  w.member_integer("offset", e.offset);
  w.member_integer("flags", e.flags);
  w.member_bool("purged", e.purged);
}


}  // namespace

void write_json_tables(JsonWriter& w, const Drawing& drawing) {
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
    w.begin_array(JsonWriter::Layout::compact);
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
    w.member("width", style.width_factor);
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
  w.begin_array(JsonWriter::Layout::compact);
  for (const std::string& name : drawing.application_names()) w.text(name);
  w.end_array();

  w.end_object();
}

}  // namespace karvel::exporter
