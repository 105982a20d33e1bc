#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

#include <karvel/header_settings.h>

#include "export/current_linetype.h"
#include "export/dxf_sections.h"

namespace karvel::exporter {

namespace {

// How a variable of the HEADER section gets its value.
enum class Way : std::uint8_t {
  setting,          // the setting of its name, where the drawing's version stores it
  version,          // $ACADVER: the file is Release 12's whatever the drawing's version
  code_page,        // $DWGCODEPAGE: the page the file's texts are in
  layer_name,       // the current layer, linetype and text style by name; where the
  linetype_name,    // header's index names none, what a new drawing has
  style_name,
  color,            // by layer where the stored number is no colour
  dimension_style,  // the one style the file holds
  handling,         // whether the entities carry handles
  handseed,         // the next handle, where they do
};

struct Variable {
  std::string_view name;
  Way way = Way::setting;
};

// The variables in the order DXF lists them. Every setting that has a DXF
// name is here once (checked below).
constexpr Variable kVariables[] = {
    {"$ACADVER", Way::version}, {"$DWGCODEPAGE", Way::code_page},
    {"$INSBASE"}, {"$EXTMIN"}, {"$EXTMAX"}, {"$LIMMIN"}, {"$LIMMAX"},
    {"$ORTHOMODE"}, {"$REGENMODE"}, {"$FILLMODE"}, {"$QTEXTMODE"}, {"$MIRRTEXT"}, {"$DRAGMODE"},
    {"$LTSCALE"}, {"$OSMODE"}, {"$ATTMODE"}, {"$TEXTSIZE"}, {"$TRACEWID"},
    {"$CLAYER", Way::layer_name}, {"$CELTYPE", Way::linetype_name}, {"$TEXTSTYLE", Way::style_name},
    {"$CECOLOR", Way::color},
    {"$DIMSCALE"}, {"$DIMASZ"}, {"$DIMEXO"}, {"$DIMDLI"}, {"$DIMEXE"}, {"$DIMTP"}, {"$DIMTM"},
    {"$DIMTXT"}, {"$DIMCEN"}, {"$DIMTSZ"}, {"$DIMRND"}, {"$DIMDLE"},
    {"$DIMTOL"}, {"$DIMLIM"}, {"$DIMTIH"}, {"$DIMTOH"}, {"$DIMSE1"}, {"$DIMSE2"}, {"$DIMTAD"},
    {"$DIMZIN"}, {"$DIMBLK"},
    {"$DIMALT"}, {"$DIMALTD"}, {"$DIMALTF"}, {"$DIMLFAC"}, {"$DIMASO"}, {"$DIMSHO"}, {"$DIMPOST"},
    {"$DIMAPOST"},
    {"$DIMTOFL"}, {"$DIMTIX"}, {"$DIMSOXD"}, {"$DIMSAH"}, {"$DIMTVP"}, {"$DIMBLK1"}, {"$DIMBLK2"},
    {"$DIMSTYLE", Way::dimension_style},
    {"$DIMCLRD"}, {"$DIMCLRE"}, {"$DIMCLRT"}, {"$DIMTFAC"}, {"$DIMGAP"},
    {"$COORDS"}, {"$ATTDIA"}, {"$ATTREQ"}, {"$LUNITS"}, {"$LUPREC"}, {"$SKETCHINC"}, {"$FILLETRAD"},
    {"$AUNITS"}, {"$AUPREC"}, {"$MENU"}, {"$ELEVATION"}, {"$PELEVATION"}, {"$THICKNESS"},
    {"$LIMCHECK"}, {"$CHAMFERA"}, {"$CHAMFERB"}, {"$SKPOLY"},
    {"$TDCREATE"}, {"$TDUPDATE"}, {"$TDINDWG"}, {"$TDUSRTIMER"}, {"$USRTIMER"},
    {"$ANGBASE"}, {"$ANGDIR"}, {"$PDMODE"}, {"$PDSIZE"}, {"$PLINEWID"}, {"$SPLFRAME"}, {"$SPLINESEGS"},
    {"$HANDLING", Way::handling}, {"$HANDSEED", Way::handseed},
    {"$SPLINETYPE"}, {"$SURFTAB1"}, {"$SURFTAB2"}, {"$SURFTYPE"}, {"$SURFU"}, {"$SURFV"},
    {"$UCSNAME"}, {"$UCSORG"}, {"$UCSXDIR"}, {"$UCSYDIR"},
    {"$USERI1"}, {"$USERI2"}, {"$USERI3"}, {"$USERI4"}, {"$USERI5"},
    {"$USERR1"}, {"$USERR2"}, {"$USERR3"}, {"$USERR4"}, {"$USERR5"},
    {"$WORLDVIEW"}, {"$UNITMODE"}, {"$SHADEDGE"}, {"$SHADEDIF"}, {"$TILEMODE"}, {"$MAXACTVP"},
    {"$PLIMCHECK"}, {"$PEXTMIN"}, {"$PEXTMAX"}, {"$PLIMMIN"}, {"$PLIMMAX"},
};
constexpr std::size_t kVariableCount = std::size(kVariables);

constexpr const HeaderSetting* setting_named(std::string_view dxf_name) {
  for (const HeaderSetting& s : header_settings)
    if (s.dxf_name == dxf_name) return &s;
  return nullptr;
}

// The setting of each variable; none for $ACADVER and $DWGCODEPAGE.
constexpr std::array<const HeaderSetting*, kVariableCount> kSettings = [] {
  std::array<const HeaderSetting*, kVariableCount> settings{};
  for (std::size_t i = 0; i < kVariableCount; ++i) settings[i] = setting_named(kVariables[i].name);
  return settings;
}();

// Every variable but those two is a setting's, and every setting that DXF
// names is written exactly once.
consteval bool variables_match_settings() {
  for (std::size_t i = 0; i < kVariableCount; ++i) {
    const bool own = kVariables[i].way == Way::version || kVariables[i].way == Way::code_page;
    if ((kSettings[i] == nullptr) != own) return false;
  }
  for (const HeaderSetting& s : header_settings) {
    if (s.dxf_name.empty()) continue;
    int times = 0;
    for (const Variable& v : kVariables) times += v.name == s.dxf_name;
    if (times != 1) return false;
  }
  return true;
}
static_assert(variables_match_settings(), "every setting with a DXF name must be written once");

// A date stamp as DXF holds it: the Julian day and the fraction of it.
double julian_date(const DateStamp& stamp) { return stamp.julian_day + stamp.milliseconds / 86400000.0; }
double days(const Timer& timer) { return timer.days + timer.milliseconds / 86400000.0; }

// A setting's value under its group, as its kind is written.
void write_value(DxfWriter& w, const Header& h, const HeaderSetting& setting) {
  const int group = setting.dxf_group;
  std::visit(
      [&](auto member) {
        const auto& value = h.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, double>) {
          if (setting.kind == SettingKind::angle)
            w.angle(group, value);
          else
            w.real(group, value);
        } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
          w.point(group, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          w.text(group, value);
        } else if constexpr (std::is_same_v<T, DateStamp>) {
          w.real(group, julian_date(value));
        } else if constexpr (std::is_same_v<T, Timer>) {
          w.real(group, days(value));
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          w.hex(group, value);
        } else {
          w.integer(group, value);
        }
      },
      setting.member);
}

}  // namespace

void write_dxf_header(DxfWriter& w, const Drawing& drawing, const DxfNames& names, CodePage page, bool handles) {
  const Header& h = drawing.header();
  w.start("SECTION");
  w.text(2, "HEADER");
  for (std::size_t i = 0; i < kVariableCount; ++i) {
    const Variable& v = kVariables[i];
    const HeaderSetting* s = kSettings[i];
    if (v.way == Way::setting && h.version < s->since) continue;
    if (v.way == Way::handseed && !handles) continue;
    w.text(9, v.name);
    switch (v.way) {
      case Way::setting:
      case Way::handseed:
        write_value(w, h, *s);
        break;
      case Way::version:
        w.text(1, "AC1009");
        break;
      case Way::code_page:
        w.text(3, dxf_code_page_name(page));
        break;
      case Way::layer_name:
        w.text(s->dxf_group, drawing.current_layer() ? names.layer(static_cast<std::uint16_t>(h.clayer_index)) : "0");
        break;
      case Way::linetype_name: {
        const std::string_view linetype = current_linetype_name(drawing);
        const auto index = static_cast<std::size_t>(static_cast<std::uint16_t>(h.celtype));
        w.text(s->dxf_group, index < names.linetypes().size() ? std::string_view(names.linetypes()[index])
                             : linetype.empty()                ? std::string_view("BYLAYER")
                                                               : linetype);
        break;
      }
      case Way::style_name:
        w.text(s->dxf_group, drawing.current_text_style()
                                 ? names.style(static_cast<std::uint8_t>(h.textstyle_index))
                                 : "STANDARD");
        break;
      case Way::color:
        w.integer(s->dxf_group, h.cecolor >= 0 && h.cecolor <= 256 ? h.cecolor : 256);
        break;
      case Way::dimension_style:
        w.text(s->dxf_group, kDimensionStyle);
        break;
      case Way::handling:
        // A drawing that keeps handles gives them to its entities (made
        // unique, see dxf_export.cpp); the next handle is the drawing's.
        w.integer(s->dxf_group, handles ? 1 : 0);
        break;
    }
  }
  w.start("ENDSEC");
}

}  // namespace karvel::exporter
