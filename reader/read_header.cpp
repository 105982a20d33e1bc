/*
 * Reads the header that follows the version text into the reader's header variables and the slot's
 * section directory and table descriptors. The fields carry no tags: the place of each follows
 * from the widths read before it, so the order of the statements is the layout, and one wrong
 * width shifts all that comes after. The version and the level choose which groups are read.
 * HeaderPass does the reads and counts their bytes, which gives the header's end. Before the call,
 * version_index has to be set and the current stream has to stand right behind the version text.
 */
#include "reader/read_header.h"

#include <cstring>

#include "reader/reader.h"

namespace karvel::detail {
namespace {

// Reads the fields of the header in file order from the current stream.
class HeaderPass {
 public:
  explicit HeaderPass(Reader& reader) : s_(reader.stream()) {}

  double real() {
    taken_ += 8;
    return s_.read_double();
  }
  std::int16_t int16() {
    taken_ += 2;
    // The cast gives the 16 bits a sign, so 0xFFFF comes out as -1; callers that want an unsigned
    // value cast it back.
    return static_cast<std::int16_t>(s_.read_word());
  }
  std::int32_t int32() {
    taken_ += 4;
    return s_.read_long();
  }
  std::int8_t int8() {
    taken_ += 1;
    return static_cast<std::int8_t>(s_.read_byte());
  }
  void point(Point2& p) {
    p.x = real();
    p.y = real();
  }
  void point(Point3& p) {
    p.x = real();
    p.y = real();
    p.z = real();
  }
  // A fixed text field of `width` bytes; dst holds width + 1 characters so
  // a field without a NUL is kept whole and still terminated.
  void text(char* dst, std::size_t width) {
    bytes(reinterpret_cast<std::uint8_t*>(dst), width);
    dst[width] = '\0';
  }
  void matrix(Matrix3& m) {
    for (Point3& row : m.rows) point(row);
  }
  void bytes(std::uint8_t* dst, std::size_t n) {
    taken_ += static_cast<std::int64_t>(n);
    s_.read_bytes(dst, n);
  }
  void day_time(DayTime& t) {
    t.days = int32();
    t.msecs = int32();
  }
  void descriptor(TableDescriptor& d) {
    // A descriptor takes 10 bytes: 2 of record size, 4 of count, 4 of start. The casts undo the
    // sign the reads give: a size of 40000 arrives as -25536 and is 40000 again here.
    d.record_size = static_cast<std::uint16_t>(int16());
    d.record_count = static_cast<std::uint32_t>(int32());
    d.table_start = int32();
  }
  void skip(std::size_t n) {
    taken_ += static_cast<std::int64_t>(n);
    s_.skip(n);
  }
  // The bytes the fields take, whatever the file holds of them: where the
  // header read ends is the layout's, not the file's.
  std::int64_t taken() const { return taken_; }

 private:
  Stream& s_;
  std::int64_t taken_ = 0;
};

void read_group_a(HeaderPass& in, HeaderVariables& h) {
  // The member's type picks the overload of point, 16 bytes for a Point2 and 24 for a Point3, so
  // changing such a type in HeaderVariables moves every field read after it.
  in.point(h.insbase);
  h.entity_count = in.int16();
  in.point(h.extmin);
  in.point(h.extmax);
  in.point(h.limmin);
  in.point(h.limmax);
  in.point(h.viewctr);
  h.viewsize = in.real();
  h.snapmode = in.int16();
  in.point(h.snapunit);
  in.point(h.snapbase);
  h.snapang = in.real();
  h.snapstyle = in.int16();
  h.snapisopair = in.int16();
  h.gridmode = in.int16();
  in.point(h.gridunit);
  h.orthomode = in.int16();
  h.regenmode = in.int16();
  h.fillmode = in.int16();
  h.qtextmode = in.int16();
  h.dragmode = in.int16();
  h.ltscale = in.real();
  h.textsize = in.real();
  h.tracewid = in.real();
  h.clayer_index = in.int16();
  // Bytes kept nowhere still have to be passed and counted, or lunits and all behind it would be
  // read 24 bytes early.
  in.skip(24);
  h.lunits = in.int16();
  h.luprec = in.int16();
  h.axismode = in.int16();
  in.point(h.axisunit);
  h.sketchinc = in.real();
  h.filletrad = in.real();
  h.aunits = in.int16();
  h.auprec = in.int16();
  h.textstyle_index = in.int16();
  h.osmode = in.int16();
  h.attmode = in.int16();
  in.text(h.menu_name, 15);
  h.dimscale = in.real();
  h.dimasz = in.real();
  h.dimexo = in.real();
  h.dimdli = in.real();
  h.dimexe = in.real();
  h.dimtp = in.real();
  h.dimtm = in.real();
  h.dimtxt = in.real();
  h.dimcen = in.real();
  h.dimtsz = in.real();
  // These seven fields take one byte each, not a word like the modes above; read as words they
  // would take 14 bytes instead of 7.
  h.dimtol = in.int8();
  h.dimlim = in.int8();
  h.dimtih = in.int8();
  h.dimtoh = in.int8();
  h.dimse1 = in.int8();
  h.dimse2 = in.int8();
  h.dimtad = in.int8();
  h.limcheck = in.int16();
  in.text(h.menu_name_ext, 45);
  h.elevation = in.real();
  h.thickness = in.real();
  in.point(h.viewdir);
  in.matrix(h.view_world_to_view);
  in.matrix(h.view_view_to_world);
  h.view_not_plan = in.int16();
  h.blipmode = in.int16();
  h.dimzin = in.int8();
  h.dimrnd = in.real();
  h.dimdle = in.real();
  in.text(h.dimblk, 31);
  in.skip(2);
  h.zoompercent = in.int16();
  h.coords = in.int16();
  h.cecolor = in.int16();
  h.celtype = in.int16();
  in.day_time(h.create_date);
  in.day_time(h.update_date);
  in.day_time(h.edit_time);
  in.day_time(h.user_timer);
  h.usrtimer = in.int16();
  h.fastzoom = in.int16();
  h.skpoly = in.int16();
  in.skip(14);
  h.angbase = in.real();
  h.angdir = in.int16();
  h.pdmode = in.int16();
  h.pdsize = in.real();
  h.plinewid = in.real();
}

void read_group_b(HeaderPass& in, HeaderVariables& h) {
  for (std::int16_t* i : {&h.useri1, &h.useri2, &h.useri3, &h.useri4, &h.useri5}) *i = in.int16();
  for (double* r : {&h.userr1, &h.userr2, &h.userr3, &h.userr4, &h.userr5}) *r = in.real();
}

void read_group_c(HeaderPass& in, HeaderVariables& h) {
  h.dimalt = in.int8();
  h.dimaltd = in.int8();
  h.dimaso = in.int8();
  h.dimsho = in.int8();
  in.text(h.dimpost, 16);
  in.text(h.dimapost, 16);
  h.dimaltf = in.real();
  h.dimlfac = in.real();
}

void read_group_d(HeaderPass& in, HeaderVariables& h) {
  h.splinesegs = in.int16();
  h.splframe = in.int16();
  h.attreq = in.int16();
  h.attdia = in.int16();
  h.chamfera = in.real();
  h.chamferb = in.real();
}

void read_group_e(HeaderPass& in, HeaderVariables& h, DrawingSlot& slot) {
  in.descriptor(slot.ucs_table);
  in.skip(2);
  in.point(h.ucsorg);
  in.point(h.ucsxdir);
  in.point(h.ucsydir);
  in.point(h.target);
  h.lenslength = in.real();
  in.skip(8);
  h.frontz = in.real();
  h.backz = in.real();
  h.ucs_flag = in.int16();
  h.dimtofl = in.int8();
  in.text(h.dimblk1, 32);
  in.skip(1);
  in.text(h.dimblk2, 32);
  in.skip(1);
  h.dimsah = in.int8();
  h.dimtix = in.int8();
  h.dimsoxd = in.int8();
  h.dimtvp = in.real();
  in.text(h.ucsname, 32);
  in.skip(1);
  h.handling = in.int16();
  // The member's own size is the number of bytes read, so the declared length of handseed is part
  // of the layout.
  in.bytes(h.handseed, sizeof h.handseed);
  h.surfu = in.int16();
  h.surfv = in.int16();
  h.surftype = in.int16();
  h.surftab1 = in.int16();
  h.surftab2 = in.int16();
  in.descriptor(slot.vport_table);
  h.flatland = in.int16();
  h.splinetype = in.int16();
  h.ucsicon = in.int16();
  in.skip(2);
}

void read_group_f(HeaderPass& in, HeaderVariables& h, DrawingSlot& slot) {
  in.skip(4);
  in.descriptor(slot.table_9);
  h.dimstyle = in.int16();
  in.skip(3);
  h.dimclrd = in.int16();
  h.dimclre = in.int16();
  h.dimclrt = in.int16();
  h.shadedge = in.int16();
  h.shadedif = in.int16();
  in.skip(2);
  h.unitmode = in.int16();
  in.skip(160);
  h.dimtfac = in.real();
  // Passes 74 bytes, so that tilemode is read at its place.
  in.skip(9 * 8 + 2);
  h.tilemode = in.int16();
  h.plimcheck = in.int16();
  h.cvport = in.int16();
  in.point(h.pextmin);
  in.point(h.pextmax);
  in.point(h.plimmin);
  in.point(h.plimmax);
  in.skip(3 * 8);
  in.descriptor(slot.table_10);
  h.maxactvp = in.int16();
  h.dimgap = in.real();
  h.pelevation = in.real();
}

}  // namespace

void read_header(Reader& reader) {
  DrawingSlot& slot = reader.slot();
  HeaderVariables& h = reader.header;
  const std::int16_t version = slot.version_index;
  // Clears what an earlier read left, so fields of a group this version does not have hold their
  // defaults and not another drawing's values.
  h = HeaderVariables{};
  for (TableDescriptor* d : {&slot.block_table, &slot.layer_table, &slot.style_table, &slot.linetype_table,
                             &slot.view_table, &slot.ucs_table, &slot.vport_table, &slot.table_8, &slot.table_9,
                             &slot.table_10}) {
    // Tables whose descriptor this version does not read, such as ucs_table in AC1003, are left
    // with no records, whatever size and start they still hold.
    d->record_count = 0;
  }

  HeaderPass in(reader);
  std::memset(slot.header_prefix, 0, sizeof slot.header_prefix);
  in.bytes(slot.header_prefix, sizeof slot.header_prefix);
  slot.header_level = static_cast<std::uint16_t>(slot.header_prefix[11] | (slot.header_prefix[12] << 8));
  const std::uint16_t stored_level = slot.header_level;
  // AC1006 headers always have the layout of level 160 or above.
  if (version == VER_AC1006 && slot.header_level < 160) {
    // Level and prefix are changed together so that they agree: a stored 158 becomes 160, bytes A0
    // 00 with the low byte first. stored_level keeps the 158 for the worldview test below.
    slot.header_level = 160;
    slot.header_prefix[11] = 0xA0;
    slot.header_prefix[12] = 0x00;
  }
  const std::uint16_t level = slot.header_level;

  SectionDirectory& dir = slot.directory;
  dir.entity_start = in.int32();
  dir.entity_end = in.int32();
  dir.block_start = in.int32();
  // The size is the low 30 bits; the top two are dropped, so 0x40000200 gives 0x200, 512 bytes.
  dir.block_size = static_cast<std::uint32_t>(in.int32()) & 0x3FFFFFFFu;
  dir.extra_start = in.int32();
  if (dir.extra_start == 0) {
    // With no start given, the extra section is taken to begin where the block section ends: start
    // 0x1000 and size 0x200 give 0x1200. The sum is unsigned because values from a damaged file
    // could overflow a signed one, which is undefined.
    dir.extra_start = static_cast<std::int32_t>(static_cast<std::uint32_t>(dir.block_start) + dir.block_size);
  }
  dir.extra_size = static_cast<std::uint32_t>(in.int32()) & 0x3FFFFFFFu;

  for (TableDescriptor* d : {&slot.block_table, &slot.layer_table, &slot.style_table, &slot.linetype_table,
                             &slot.view_table}) {
    in.descriptor(*d);
    // AC1002 and AC1003 count records in 16 bits only.
    if (version < VER_AC1004) d->record_count &= 0xFFFFu;
  }

  read_group_a(in, h);
  if (version > VER_AC1002 || level > 104) read_group_b(in, h);
  if (version >= VER_AC1003) read_group_c(in, h);
  if (version >= VER_AC1004) {
    read_group_d(in, h);
    if (level >= 81) h.mirrtext = in.int16();
    // Anything but 0 and 1 becomes 0, so a stored 7 is not passed on.
    if (h.mirrtext != 0 && h.mirrtext != 1) h.mirrtext = 0;
  }
  if (version >= VER_AC1006) {
    read_group_e(in, h, slot);
    // AC1006 always passes, its level having been raised to at least 160; only an AC1009 header
    // can fail this test.
    if (level > 159) {
      in.descriptor(slot.table_8);
      const std::int16_t worldview = in.int16();
      // Real AC1006 drawings store level 158 and start their entities where
      // this group would be: what is read here for them is entity bytes.
      if (stored_level > 159) h.worldview = worldview;
    }
  }
  if (version == VER_AC1009) {
    read_group_f(in, h, slot);
    if (level > 204) in.skip(2);
    h.header_crc = static_cast<std::uint16_t>(in.int16());
  }
  // HeaderPass did not read the version text, so its 6 bytes are added. For AC1003 the prefix,
  // directory and five descriptors take 88 bytes and groups a, b and c take 785, 50 and 52: 975 in
  // all, and 981 is 0x3D5.
  slot.header_read_end = kVersionTextSize + in.taken();
}

}  // namespace karvel::detail
