/*
 * Writes the TABLES section in one pass, from VPORT to DIMSTYLE, straight into the streaming
 * writer. The entry count goes out ahead of the entries, so a table's number is settled first,
 * with any default entry it will add, and the code after it must write exactly that many. Names
 * come from DxfNames, whose lists run parallel to the drawing's records: index i in one is index i
 * in the other, skipped records included. The single dimension style follows a list of header
 * settings sorted at compile time.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>

#include <karvel/header_settings.h>

#include "export/dxf_sections.h"

namespace karvel::exporter {

namespace {

// Table entry flags as DXF defines them; the drawing's flags byte means
// other things (bit 7 purged), so only what both share is carried.
constexpr int kFrozen = 1;
constexpr int kShapeFile = 1;
// The same bit means different things by owner: 1 is frozen on a LAYER, a shape file on a STYLE
// and anonymous on a BLOCK.
constexpr int kAnonymous = 1;
constexpr int kHasAttributeDefinitions = 2;
constexpr int kExternalReference = 4;

// Brackets one table: the constructor writes the opening groups and the destructor ENDTAB, so a
// function may return early and still close its table. The object must outlive the last entry, and
// as a copy would write a second ENDTAB, copying is deleted.
class Table {
 public:
  Table(DxfWriter& w, std::string_view name, std::size_t entries) : w_(w) {
    w_.start("TABLE");
    w_.text(2, name);
    w_.integer(70, static_cast<std::int64_t>(entries));
  }
  ~Table() { w_.start("ENDTAB"); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

 private:
  DxfWriter& w_;
};

// The count for a table that writes all its records, purged ones too, plus `required` where no
// name matches it. The caller must add that entry on the same test, or group 70 and the entries
// disagree. Case is ignored, so "Standard" already serves for "STANDARD".
std::size_t with_missing(const std::vector<std::string>& names, std::string_view required) {
  return names.size() + (DxfNames::holds(names, required) ? 0 : 1);
}

// Purged entries of the tables that nothing names by index (viewports,
// views, UCSs) are left out: readers would take a purged *ACTIVE for the
// active viewport.
template <class Record>
std::size_t live_count(const std::vector<Record>& records) {
  std::size_t live = 0;
  for (const Record& record : records) live += record.purged ? 0 : 1;
  return live;
}

void vports(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<Vport>& records = drawing.vports();
  // Only a live entry counts here: a purged *ACTIVE is skipped by the loop below, so the header's
  // view must still stand in for it.
  bool active = false;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!records[i].purged && names.vports()[i] == "*ACTIVE") active = true;
  // With three records, one of them purged, and no live *ACTIVE, this gives 2 + 1 = 3.
  Table table(w, "VPORT", live_count(records) + (active ? 0 : 1));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Vport& v = records[i];
    if (v.purged) continue;
    w.start("VPORT");
    w.text(2, names.vports()[i]);
    w.integer(70, 0);
    w.point(10, v.lower_left);
    w.point(11, v.upper_right);
    w.point(12, v.center);
    w.point(13, v.snap_base);
    w.point(14, v.snap_spacing);
    w.point(15, v.grid_spacing);
    w.point(16, v.direction);
    w.point(17, v.target);
    w.real(40, v.height);
    w.real(41, v.aspect_ratio);
    w.real(42, v.lens_length);
    w.real(43, v.front_clip);
    w.real(44, v.back_clip);
    w.angle(50, v.snap_angle);
    w.angle(51, v.twist);
    w.integer(71, v.view_mode);
    w.integer(72, v.circle_zoom);
    w.integer(73, v.fast_zoom);
    w.integer(74, v.ucs_icon);
    w.integer(75, v.snap_on);
    w.integer(76, v.grid_on);
    w.integer(77, v.snap_style);
    w.integer(78, v.snap_isopair);
  }
  if (active) return;
  // Drawings before AC1009 keep the view in the header: the active
  // viewport is made from it.
  const Header& h = drawing.header();
  w.start("VPORT");
  w.text(2, "*ACTIVE");
  w.integer(70, 0);
  w.point(10, Vec2{0.0, 0.0});
  // The corners (0,0) and (1,1) are fractions of the display: the made viewport fills it.
  w.point(11, Vec2{1.0, 1.0});
  w.point(12, Vec2{h.viewctr.x, h.viewctr.y});
  w.point(13, h.snapbase);
  w.point(14, h.snapunit);
  w.point(15, h.gridunit);
  // A zero vector is no direction to look from, so it becomes the Z axis, a plan view. The lens
  // length and zoom percent below likewise fall back to 50 and 100 when they are not positive.
  w.point(16, h.viewdir == Vec3{} ? Vec3{0.0, 0.0, 1.0} : h.viewdir);
  w.point(17, h.target);
  w.real(40, h.viewsize);
  w.real(41, 1.0);
  w.real(42, h.lenslength > 0.0 ? h.lenslength : 50.0);
  w.real(43, h.frontz);
  w.real(44, h.backz);
  w.angle(50, h.snapang);
  w.real(51, 0.0);
  w.integer(71, 0);
  w.integer(72, h.zoompercent > 0 ? h.zoompercent : 100);
  w.integer(73, h.fastzoom);
  w.integer(74, h.ucsicon);
  w.integer(75, h.snapmode);
  w.integer(76, h.gridmode);
  w.integer(77, h.snapstyle);
  w.integer(78, h.snapisopair);
}

void linetype_entry(DxfWriter& w, std::string_view name, std::string_view description, double length,
                    const std::vector<double>& pattern) {
  w.start("LTYPE");
  w.text(2, name);
  w.integer(70, 0);
  w.text(3, description);
  // The alignment is written as the character's code, 65, not as a letter.
  w.integer(72, 'A');
  // The number of dashes must match the 49 groups below, which is why both come from `pattern`. An
  // empty pattern gives 0 and no 49 group: a continuous line.
  w.integer(73, static_cast<std::int64_t>(pattern.size()));
  w.real(40, length);
  for (double dash : pattern) w.real(49, dash);
}

void linetypes(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<Linetype>& records = drawing.linetypes();
  Table table(w, "LTYPE", with_missing(names.linetypes(), "CONTINUOUS"));
  // Comes before the drawing's own entries, and on the same test as the count above.
  if (!DxfNames::holds(names.linetypes(), "CONTINUOUS")) linetype_entry(w, "CONTINUOUS", "Solid line", 0.0, {});
  for (std::size_t i = 0; i < records.size(); ++i)
    linetype_entry(w, names.linetypes()[i], records[i].description, records[i].pattern_length,
                   records[i].pattern);
}

void layers(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<Layer>& records = drawing.layers();
  Table table(w, "LAYER", with_missing(names.layers(), "0"));
  if (!DxfNames::holds(names.layers(), "0")) {
    w.start("LAYER");
    w.text(2, "0");
    w.integer(70, 0);
    w.integer(62, 7);
    w.text(6, "CONTINUOUS");
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Layer& layer = records[i];
    w.start("LAYER");
    w.text(2, names.layers()[i]);
    w.integer(70, layer.frozen ? kFrozen : 0);
    // Colour 0 is no layer colour; a layer that is off has its colour
    // negated, which 0 cannot be.
    int color = layer.color < 0 ? -layer.color : layer.color;
    // The sign comes from `off` alone, as the stored one was dropped above: -3 on a layer that is
    // on is written as 3, 5 on one that is off as -5, and 300 becomes 7, or -7 when off.
    if (color < 1 || color > 255) color = 7;
    w.integer(62, layer.off ? -color : color);
    // Going through 16 unsigned bits keeps a high index that was read as signed: -32768 means
    // 32768, and -1 becomes 65535. An index past the end of the table takes CONTINUOUS, which the
    // LTYPE table is sure to hold.
    const auto index = static_cast<std::size_t>(static_cast<std::uint16_t>(layer.linetype_index));
    w.text(6, index < names.linetypes().size() ? std::string_view(names.linetypes()[index]) : "CONTINUOUS");
  }
}

void styles(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<TextStyle>& records = drawing.styles();
  Table table(w, "STYLE", with_missing(names.styles(), "STANDARD"));
  if (!DxfNames::holds(names.styles(), "STANDARD")) {
    w.start("STYLE");
    w.text(2, "STANDARD");
    w.integer(70, 0);
    // Height 0 leaves the height to each text instead of fixing it in the style.
    w.real(40, 0.0);
    w.real(41, 1.0);
    w.real(50, 0.0);
    w.integer(71, 0);
    w.real(42, 0.2);
    w.text(3, "txt");
    w.text(4, "");
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TextStyle& style = records[i];
    w.start("STYLE");
    // May be empty for a shape file, which DxfNames leaves unnamed; the entry is still written, as
    // the count includes it.
    w.text(2, names.styles()[i]);
    w.integer(70, style.is_shape_file ? kShapeFile : 0);
    w.real(40, style.height);
    w.real(41, style.width);
    w.angle(50, style.oblique);
    w.integer(71, style.generation);
    w.real(42, style.last_height);
    w.text(3, style.font);
    w.text(4, style.bigfont);
  }
}

void views(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<View>& records = drawing.views();
  Table table(w, "VIEW", live_count(records));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const View& view = records[i];
    // The skip must match live_count, and `i` still advances so that the names stay in step with
    // the records.
    if (view.purged) continue;
    w.start("VIEW");
    w.text(2, names.views()[i]);
    w.integer(70, 0);
    w.real(40, view.height);
    w.point(10, view.center);
    w.real(41, view.width);
    w.point(11, view.direction);
    w.point(12, view.target);
    w.real(42, view.lens_length);
    w.real(43, view.front_clip);
    w.real(44, view.back_clip);
    w.angle(50, view.twist);
    w.integer(71, view.view_mode);
  }
}

void ucs(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  const std::vector<Ucs>& records = drawing.ucs();
  Table table(w, "UCS", live_count(records));
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].purged) continue;
    w.start("UCS");
    w.text(2, names.ucs()[i]);
    w.integer(70, 0);
    w.point(10, records[i].origin);
    w.point(11, records[i].x_axis);
    w.point(12, records[i].y_axis);
  }
}

void applications(DxfWriter& w, const DxfNames& names) {
  Table table(w, "APPID", with_missing(names.applications(), "ACAD"));
  // DxfNames::application gives "ACAD" for index 0 even when the drawing's names are not known, so
  // extended data can refer to this entry without the drawing listing it.
  if (!DxfNames::holds(names.applications(), "ACAD")) {
    w.start("APPID");
    w.text(2, "ACAD");
    w.integer(70, 0);
  }
  for (const std::string& name : names.applications()) {
    w.start("APPID");
    w.text(2, name);
    w.integer(70, 0);
  }
}

// The settings a dimension style record repeats, in its order: its texts,
// then its reals, then its integers, each by group code.
constexpr std::size_t kDimensionStyleSize = [] {
  // Counted in a pass of its own because the array below needs its size as a constant. Both passes
  // must use the same test: a looser one there would write past the end, a stricter one would
  // leave null pointers.
  std::size_t n = 0;
  for (const HeaderSetting& s : header_settings) n += s.dimstyle_group != 0;
  return n;
}();
constexpr std::array<const HeaderSetting*, kDimensionStyleSize> kDimensionStyleSettings = [] {
  std::array<const HeaderSetting*, kDimensionStyleSize> settings{};
  std::size_t n = 0;
  for (const HeaderSetting& s : header_settings)
    if (s.dimstyle_group != 0) settings[n++] = &s;
  // Kind decides first and group code only within a kind, so a text under group 5 precedes a real
  // under 40, and a real under 140 still precedes an integer under 71.
  const auto rank = [](SettingKind kind) { return kind == SettingKind::text ? 0 : kind == SettingKind::real ? 1 : 2; };
  std::sort(settings.begin(), settings.end(), [&](const HeaderSetting* a, const HeaderSetting* b) {
    return rank(a->kind) != rank(b->kind) ? rank(a->kind) < rank(b->kind) : a->dimstyle_group < b->dimstyle_group;
  });
  return settings;
}();
// The rank above puts any other kind among the integers, and the writer below has no branch for
// other member types, so such a setting could be dropped silently. This stops the build instead.
static_assert(std::all_of(kDimensionStyleSettings.begin(), kDimensionStyleSettings.end(),
                          [](const HeaderSetting* s) {
                            return s->kind == SettingKind::text || s->kind == SettingKind::real ||
                                   s->kind == SettingKind::integer;
                          }),
              "a dimension style record holds texts, reals and integers");

// The one dimension style, with the header's dimension settings.
void dimension_style(DxfWriter& w, const Header& h) {
  Table table(w, "DIMSTYLE", 1);
  w.start("DIMSTYLE");
  w.text(2, kDimensionStyle);
  w.integer(70, 0);
  for (const HeaderSetting* s : kDimensionStyleSettings) {
    // `member` is a pointer to a field of Header, and the lambda is compiled once for each type
    // the variant can hold. The field's type, not the setting's kind, picks the writer's method.
    std::visit(
        [&](auto member) {
          const auto& value = h.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>)
            w.text(s->dimstyle_group, value);
          else if constexpr (std::is_same_v<T, double>)
            w.real(s->dimstyle_group, value);
          else if constexpr (std::is_integral_v<T>)
            w.integer(s->dimstyle_group, value);
        },
        s->member);
  }
}

}  // namespace

// `names` must be built from this same drawing, since the tables index its lists by record number.
// LTYPE goes ahead of LAYER, whose entries name linetypes.
void write_dxf_tables(DxfWriter& w, const Drawing& drawing, const DxfNames& names) {
  w.start("SECTION");
  w.text(2, "TABLES");
  vports(w, drawing, names);
  linetypes(w, drawing, names);
  layers(w, drawing, names);
  styles(w, drawing, names);
  views(w, drawing, names);
  ucs(w, drawing, names);
  applications(w, names);
  dimension_style(w, drawing.header());
  w.start("ENDSEC");
}

// Flags of a BLOCK entity.
int dxf_block_flags(const Block& block, bool has_attribute_definitions) {
  // The flags add up: an anonymous block with attribute definitions gives 1 + 2 = 3, an external
  // reference with them 4 + 2 = 6.
  return (block.anonymous() ? kAnonymous : 0) | (has_attribute_definitions ? kHasAttributeDefinitions : 0) |
         (block.xref_path.empty() ? 0 : kExternalReference);
}

}  // namespace karvel::exporter
