#include "export/current_linetype.h"
#include "export/dxf_sections.h"

namespace karvel::exporter {

namespace {

// A date stamp as DXF holds it: the Julian day and the fraction of it.
double julian_date(const DateStamp& stamp) { return stamp.julian_day + stamp.milliseconds / 86400000.0; }
double days(const Timer& timer) { return timer.days + timer.milliseconds / 86400000.0; }

class HeaderWriter {
 public:
  explicit HeaderWriter(DxfWriter& w) : w_(w) {}
  void integer(std::string_view name, std::int64_t value) {
    variable(name);
    w_.integer(70, value);
  }
  void real(std::string_view name, double value) {
    variable(name);
    w_.real(40, value);
  }
  void angle(std::string_view name, double radians) {
    variable(name);
    w_.angle(50, radians);
  }
  void point(std::string_view name, const Vec3& p) {
    variable(name);
    w_.point(10, p);
  }
  void point(std::string_view name, const Vec2& p) {
    variable(name);
    w_.point(10, p);
  }
  void text(std::string_view name, int code, std::string_view value) {
    variable(name);
    w_.text(code, value);
  }

 private:
  void variable(std::string_view name) { w_.text(9, name); }
  DxfWriter& w_;
};

}  // namespace

void write_dxf_header(DxfWriter& w, const Drawing& drawing, const DxfNames& names, CodePage page, bool handles) {
  const Header& h = drawing.header();
  const bool r9 = h.version >= Version::ac1004;
  const bool r10 = h.version >= Version::ac1006;
  const bool r11 = h.version >= Version::ac1009;
  const bool r26 = h.version >= Version::ac1003;
  HeaderWriter v(w);

  w.start("SECTION");
  w.text(2, "HEADER");
  v.text("$ACADVER", 1, "AC1009");
  v.text("$DWGCODEPAGE", 3, dxf_code_page_name(page));
  v.point("$INSBASE", h.insbase);
  v.point("$EXTMIN", h.extmin);
  v.point("$EXTMAX", h.extmax);
  v.point("$LIMMIN", h.limmin);
  v.point("$LIMMAX", h.limmax);
  v.integer("$ORTHOMODE", h.orthomode);
  v.integer("$REGENMODE", h.regenmode);
  v.integer("$FILLMODE", h.fillmode);
  v.integer("$QTEXTMODE", h.qtextmode);
  if (r9) v.integer("$MIRRTEXT", h.mirrtext);
  v.integer("$DRAGMODE", h.dragmode);
  v.real("$LTSCALE", h.ltscale);
  v.integer("$OSMODE", h.osmode);
  v.integer("$ATTMODE", h.attmode);
  v.real("$TEXTSIZE", h.textsize);
  v.real("$TRACEWID", h.tracewid);

  // The current layer, linetype and text style by name; where the header's
  // index names none, what a new drawing has.
  const Layer* layer = drawing.current_layer();
  v.text("$CLAYER", 8, layer ? names.layer(static_cast<std::uint16_t>(h.clayer_index)) : "0");
  const std::string_view linetype = current_linetype_name(drawing);
  const auto linetype_index = static_cast<std::size_t>(static_cast<std::uint16_t>(h.celtype));
  v.text("$CELTYPE", 6,
         linetype_index < names.linetypes().size() ? std::string_view(names.linetypes()[linetype_index])
         : linetype.empty()                        ? std::string_view("BYLAYER")
                                                   : linetype);
  v.text("$TEXTSTYLE", 7,
         drawing.current_text_style() ? names.style(static_cast<std::uint8_t>(h.textstyle_index)) : "STANDARD");
  w.text(9, "$CECOLOR");
  w.integer(62, h.cecolor >= 0 && h.cecolor <= 256 ? h.cecolor : 256);

  v.real("$DIMSCALE", h.dimscale);
  v.real("$DIMASZ", h.dimasz);
  v.real("$DIMEXO", h.dimexo);
  v.real("$DIMDLI", h.dimdli);
  v.real("$DIMEXE", h.dimexe);
  v.real("$DIMTP", h.dimtp);
  v.real("$DIMTM", h.dimtm);
  v.real("$DIMTXT", h.dimtxt);
  v.real("$DIMCEN", h.dimcen);
  v.real("$DIMTSZ", h.dimtsz);
  v.real("$DIMRND", h.dimrnd);
  v.real("$DIMDLE", h.dimdle);
  v.integer("$DIMTOL", h.dimtol);
  v.integer("$DIMLIM", h.dimlim);
  v.integer("$DIMTIH", h.dimtih);
  v.integer("$DIMTOH", h.dimtoh);
  v.integer("$DIMSE1", h.dimse1);
  v.integer("$DIMSE2", h.dimse2);
  v.integer("$DIMTAD", h.dimtad);
  v.integer("$DIMZIN", h.dimzin);
  v.text("$DIMBLK", 1, h.dimblk);
  if (r26) {
    v.integer("$DIMALT", h.dimalt);
    v.integer("$DIMALTD", h.dimaltd);
    v.real("$DIMALTF", h.dimaltf);
    v.real("$DIMLFAC", h.dimlfac);
    v.integer("$DIMASO", h.dimaso);
    v.integer("$DIMSHO", h.dimsho);
    v.text("$DIMPOST", 1, h.dimpost);
    v.text("$DIMAPOST", 1, h.dimapost);
  }
  if (r10) {
    v.integer("$DIMTOFL", h.dimtofl);
    v.integer("$DIMTIX", h.dimtix);
    v.integer("$DIMSOXD", h.dimsoxd);
    v.integer("$DIMSAH", h.dimsah);
    v.real("$DIMTVP", h.dimtvp);
    v.text("$DIMBLK1", 1, h.dimblk1);
    v.text("$DIMBLK2", 1, h.dimblk2);
  }
  v.text("$DIMSTYLE", 2, kDimensionStyle);
  if (r11) {
    v.integer("$DIMCLRD", h.dimclrd);
    v.integer("$DIMCLRE", h.dimclre);
    v.integer("$DIMCLRT", h.dimclrt);
    v.real("$DIMTFAC", h.dimtfac);
    v.real("$DIMGAP", h.dimgap);
  }

  v.integer("$COORDS", h.coords);
  if (r9) {
    v.integer("$ATTDIA", h.attdia);
    v.integer("$ATTREQ", h.attreq);
  }
  v.integer("$LUNITS", h.lunits);
  v.integer("$LUPREC", h.luprec);
  v.real("$SKETCHINC", h.sketchinc);
  v.real("$FILLETRAD", h.filletrad);
  v.integer("$AUNITS", h.aunits);
  v.integer("$AUPREC", h.auprec);
  v.text("$MENU", 1, h.menu);
  v.real("$ELEVATION", h.elevation);
  if (r11) v.real("$PELEVATION", h.pelevation);
  v.real("$THICKNESS", h.thickness);
  v.integer("$LIMCHECK", h.limcheck);
  if (r9) {
    v.real("$CHAMFERA", h.chamfera);
    v.real("$CHAMFERB", h.chamferb);
  }
  v.integer("$SKPOLY", h.skpoly);
  v.real("$TDCREATE", julian_date(h.tdcreate));
  v.real("$TDUPDATE", julian_date(h.tdupdate));
  v.real("$TDINDWG", days(h.tdindwg));
  v.real("$TDUSRTIMER", days(h.tdusrtimer));
  v.integer("$USRTIMER", h.usrtimer);
  v.angle("$ANGBASE", h.angbase);
  v.integer("$ANGDIR", h.angdir);
  v.integer("$PDMODE", h.pdmode);
  v.real("$PDSIZE", h.pdsize);
  v.real("$PLINEWID", h.plinewid);
  if (r9) {
    v.integer("$SPLFRAME", h.splframe);
    v.integer("$SPLINESEGS", h.splinesegs);
  }
  // A drawing that keeps handles gives them to its entities (made unique,
  // see dxf_export.cpp); the next handle is the drawing's.
  v.integer("$HANDLING", handles ? 1 : 0);
  if (handles) {
    w.text(9, "$HANDSEED");
    w.hex(5, h.handseed);
  }
  if (r10) {
    v.integer("$SPLINETYPE", h.splinetype);
    v.integer("$SURFTAB1", h.surftab1);
    v.integer("$SURFTAB2", h.surftab2);
    v.integer("$SURFTYPE", h.surftype);
    v.integer("$SURFU", h.surfu);
    v.integer("$SURFV", h.surfv);
    v.text("$UCSNAME", 2, h.ucsname);
    v.point("$UCSORG", h.ucsorg);
    v.point("$UCSXDIR", h.ucsxdir);
    v.point("$UCSYDIR", h.ucsydir);
  }
  if (r26) {
    v.integer("$USERI1", h.useri1);
    v.integer("$USERI2", h.useri2);
    v.integer("$USERI3", h.useri3);
    v.integer("$USERI4", h.useri4);
    v.integer("$USERI5", h.useri5);
    v.real("$USERR1", h.userr1);
    v.real("$USERR2", h.userr2);
    v.real("$USERR3", h.userr3);
    v.real("$USERR4", h.userr4);
    v.real("$USERR5", h.userr5);
  }
  if (r11) {
    v.integer("$WORLDVIEW", h.worldview);
    v.integer("$UNITMODE", h.unitmode);
    v.integer("$SHADEDGE", h.shadedge);
    v.integer("$SHADEDIF", h.shadedif);
    v.integer("$TILEMODE", h.tilemode);
    v.integer("$MAXACTVP", h.maxactvp);
    v.integer("$PLIMCHECK", h.plimcheck);
    v.point("$PEXTMIN", h.pextmin);
    v.point("$PEXTMAX", h.pextmax);
    v.point("$PLIMMIN", h.plimmin);
    v.point("$PLIMMAX", h.plimmax);
  }
  w.start("ENDSEC");
}

}  // namespace karvel::exporter
