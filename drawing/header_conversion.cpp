// The reader's header variables as the public Header.
#include <cstring>
#include <string>

#include "reader/reader.h"
#include "drawing/drawing_impl.h"
#include "drawing/field_values.h"

namespace karvel {
namespace {

TableDirectoryEntry entry(const TableDescriptor& t, std::int64_t descriptor) {
  return {t.record_count, t.record_size, t.table_start, descriptor};
}

}  // namespace

void convert_header(const Reader& reader, Header& out, FileLayout& layout) {
  const DrawingSlot& slot = reader.slot();
  const HeaderVariables& h = reader.header;
  out.version = static_cast<Version>(slot.version_index);
  out.level = slot.header_level;
  const SectionDirectory& d = slot.directory;
  out.sections = {d.entity_start, d.entity_end, d.block_start, d.block_size, d.extra_start, d.extra_size};
  out.block_table = entry(slot.block_table, 0x2C);
  out.layer_table = entry(slot.layer_table, 0x36);
  out.style_table = entry(slot.style_table, 0x40);
  out.linetype_table = entry(slot.linetype_table, 0x4A);
  out.view_table = entry(slot.view_table, 0x54);
  // The later descriptors lie among the variables, moved down by the
  // groups the version and level leave out: 2 bytes from AC1004 on below
  // level 81, and in AC1009 the 12 of the table 8 group up to level 159.
  const int v = slot.version_index;
  const std::int64_t short_d = v >= VER_AC1004 && slot.header_level < 81 ? 2 : 0;
  const bool has_e = v >= VER_AC1006, has_f = v >= VER_AC1009;
  const bool has_8 = has_e && (v == VER_AC1006 || slot.header_level > 159);
  const std::int64_t short_e = has_8 ? 0 : 12;
  out.ucs_table = entry(slot.ucs_table, has_e ? 0x3EF - short_d : -1);
  out.vport_table = entry(slot.vport_table, has_e ? 0x500 - short_d : -1);
  layout.appid_table = entry(slot.table_8, has_8 ? 0x512 - short_d : -1);
  layout.table_9 = entry(slot.table_9, has_f ? 0x522 - short_d - short_e : -1);
  layout.table_10 = entry(slot.table_10, has_f ? 0x69F - short_d - short_e : -1);

  out.insbase = v3(h.insbase);
  out.extmin = v3(h.extmin);
  out.extmax = v3(h.extmax);
  out.limmin = v2(h.limmin);
  out.limmax = v2(h.limmax);
  out.viewctr = v3(h.viewctr);
  out.viewsize = h.viewsize;
  out.snapunit = v2(h.snapunit);
  out.snapbase = v2(h.snapbase);
  out.snapang = h.snapang;
  out.snapstyle = h.snapstyle;
  out.snapisopair = h.snapisopair;
  out.gridmode = h.gridmode;
  out.gridunit = v2(h.gridunit);
  out.orthomode = h.orthomode;
  out.regenmode = h.regenmode;
  out.fillmode = h.fillmode;
  out.qtextmode = h.qtextmode;
  out.dragmode = h.dragmode;
  out.ltscale = h.ltscale;
  out.textsize = h.textsize;
  out.lunits = h.lunits;
  out.luprec = h.luprec;
  out.axismode = h.axismode;
  out.axisunit = v2(h.axisunit);
  out.sketchinc = h.sketchinc;
  out.filletrad = h.filletrad;
  out.aunits = h.aunits;
  out.auprec = h.auprec;
  out.osmode = h.osmode;
  out.attmode = h.attmode;
  out.menu = text(h.menu_name) + text(h.menu_name_ext);
  out.elevation = h.elevation;
  out.thickness = h.thickness;
  out.viewdir = v3(h.viewdir);
  out.blipmode = h.blipmode;
  out.coords = h.coords;
  // The header stores 0 for by block and 256 for by layer, as DXF does.
  out.cecolor = h.cecolor;
  out.celtype = h.celtype;
  out.clayer_index = h.clayer_index;
  out.textstyle_index = h.textstyle_index;
  out.entity_count = h.entity_count;
  out.snapmode = h.snapmode;
  out.tracewid = h.tracewid;
  out.zoompercent = h.zoompercent;
  out.usrtimer = h.usrtimer;
  out.useri1 = h.useri1;
  out.useri2 = h.useri2;
  out.useri3 = h.useri3;
  out.useri4 = h.useri4;
  out.useri5 = h.useri5;
  out.userr1 = h.userr1;
  out.userr2 = h.userr2;
  out.userr3 = h.userr3;
  out.userr4 = h.userr4;
  out.userr5 = h.userr5;
  out.view_not_plan = h.view_not_plan;
  out.handseed = 0;
  for (std::uint8_t byte : h.handseed) out.handseed = (out.handseed << 8) | byte;
  out.worldview = h.worldview;
  out.unitmode = h.unitmode;
  out.dimaso = h.dimaso;
  out.dimtvp = h.dimtvp;
  out.tdcreate = {h.create_date.days, h.create_date.msecs};
  out.tdupdate = {h.update_date.days, h.update_date.msecs};
  out.tdindwg = {h.edit_time.days, h.edit_time.msecs};
  out.tdusrtimer = {h.user_timer.days, h.user_timer.msecs};
  out.fastzoom = h.fastzoom;
  out.skpoly = h.skpoly;
  out.angbase = h.angbase;
  out.angdir = h.angdir;
  out.pdmode = h.pdmode;
  out.pdsize = h.pdsize;
  out.plinewid = h.plinewid;
  out.limcheck = h.limcheck;

  out.splinesegs = h.splinesegs;
  out.splframe = h.splframe;
  out.attreq = h.attreq;
  out.attdia = h.attdia;
  out.chamfera = h.chamfera;
  out.chamferb = h.chamferb;
  out.mirrtext = h.mirrtext;

  out.ucsorg = v3(h.ucsorg);
  out.ucsxdir = v3(h.ucsxdir);
  out.ucsydir = v3(h.ucsydir);
  out.target = v3(h.target);
  out.lenslength = h.lenslength;
  out.frontz = h.frontz;
  out.backz = h.backz;
  out.ucs_flag = h.ucs_flag;
  out.ucsname = text(h.ucsname);
  out.handling = h.handling;
  out.surfu = h.surfu;
  out.surfv = h.surfv;
  out.surftype = h.surftype;
  out.surftab1 = h.surftab1;
  out.surftab2 = h.surftab2;
  out.flatland = h.flatland;
  out.splinetype = h.splinetype;
  out.ucsicon = h.ucsicon;

  out.tilemode = h.tilemode;
  out.plimcheck = h.plimcheck;
  out.cvport = h.cvport;
  out.maxactvp = h.maxactvp;
  out.shadedge = h.shadedge;
  out.shadedif = h.shadedif;
  out.pextmin = v3(h.pextmin);
  out.pextmax = v3(h.pextmax);
  out.plimmin = v2(h.plimmin);
  out.plimmax = v2(h.plimmax);
  out.pelevation = h.pelevation;

  out.dimscale = h.dimscale;
  out.dimasz = h.dimasz;
  out.dimexo = h.dimexo;
  out.dimdli = h.dimdli;
  out.dimexe = h.dimexe;
  out.dimtp = h.dimtp;
  out.dimtm = h.dimtm;
  out.dimtxt = h.dimtxt;
  out.dimcen = h.dimcen;
  out.dimtsz = h.dimtsz;
  out.dimrnd = h.dimrnd;
  out.dimdle = h.dimdle;
  out.dimtol = h.dimtol;
  out.dimlim = h.dimlim;
  out.dimtih = h.dimtih;
  out.dimtoh = h.dimtoh;
  out.dimse1 = h.dimse1;
  out.dimse2 = h.dimse2;
  out.dimtad = h.dimtad;
  out.dimzin = h.dimzin;
  out.dimblk = text(h.dimblk);
  out.dimalt = h.dimalt;
  out.dimaltd = h.dimaltd;
  out.dimsho = h.dimsho;
  out.dimpost = text(h.dimpost);
  out.dimapost = text(h.dimapost);
  out.dimaltf = h.dimaltf;
  out.dimlfac = h.dimlfac;
  out.dimtofl = h.dimtofl;
  out.dimsah = h.dimsah;
  out.dimtix = h.dimtix;
  out.dimsoxd = h.dimsoxd;
  out.dimblk1 = text(h.dimblk1);
  out.dimblk2 = text(h.dimblk2);
  out.dimstyle = h.dimstyle;
  out.dimclrd = h.dimclrd;
  out.dimclre = h.dimclre;
  out.dimclrt = h.dimclrt;
  out.dimtfac = h.dimtfac;
  out.dimgap = h.dimgap;
}

}  // namespace karvel
