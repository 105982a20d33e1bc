/*
 * Turns a HeaderImage into the bytes of a drawing header. Layout decides from the version index
 * and the stored level which optional groups exist, and its actual() maps an offset of the full
 * layout to one in the shorter header. Writer sends each field through Layout, so write_header can
 * list the fields of all versions in one pass and those of absent groups drop out. header_end and
 * header_read_end ask the same Layout for lengths, which keeps sizes and field positions in step.
 */
#include "testing/header_image.h"

#include <iterator>
#include <string>

namespace karvel::testing {
namespace {

// A run of header bytes that is there as a whole or left out as a whole.
struct Group {
  std::size_t begin, end;  // nominal offsets, end exclusive
  bool present;
};

// The optional groups of the header as written, by nominal offset. Every
// group follows the level the header is read with, except the table 8
// group: real AC1006 drawings store level 158 and start their entities
// where it would be, though the reader takes them as level 160.
struct Layout {
  // Each group begins where the one before it ends, from 0x36F to 0x6BF. A gap between two groups
  // would count as present and push the fields behind it too far up.
  Group groups[9];

  Layout(std::int16_t v, std::uint16_t stored_level) {
    // The raised level also reaches the D2 test: an AC1006 header stored with level 50 counts as
    // 160 here and so keeps the mirror text word, which needs 81.
    const std::uint16_t level = effective_level(v, stored_level);
    groups[0] = {0x36F, 0x3A1, v > 0 || level > 104};       // B
    groups[1] = {0x3A1, 0x3D5, v >= 1};                     // C
    groups[2] = {0x3D5, 0x3ED, v >= 2};                     // D
    groups[3] = {0x3ED, 0x3EF, v >= 2 && level >= 81};      // D2, mirror text
    groups[4] = {0x3EF, 0x512, v >= 3};                     // E
    groups[5] = {0x512, 0x51E, v >= 3 && stored_level > 159};  // E2
    groups[6] = {0x51E, 0x6BB, v == 4};                     // F
    groups[7] = {0x6BB, 0x6BD, v == 4 && level > 204};      // F2
    groups[8] = {0x6BD, 0x6BF, v == 4};                     // F3
  }
  bool present(std::size_t nominal) const {
    for (const Group& g : groups)
      if (nominal >= g.begin && nominal < g.end) return g.present;
    return true;  // group A and the fixed block
  }
  // Takes off the size of each absent group that ends at or before the offset. With index 4 and
  // stored level 158 the 12 bytes of E2 are absent, so 0x522 becomes 0x516. The result means
  // nothing for an offset inside an absent group, which is why Writer::bytes asks present() first.
  std::size_t actual(std::size_t nominal) const {
    std::size_t shift = 0;
    for (const Group& g : groups)
      if (!g.present && g.end <= nominal) shift += g.end - g.begin;
    return nominal - shift;
  }
};

// Holds references only, so the layout and the output must outlive it.
class Writer {
 public:
  Writer(const Layout& layout, Bytes& out) : layout_(layout), out_(out) {}
  // Only the first byte's offset is tested, so a field must lie within one group. Points, matrices
  // and descriptors are split into numbers that are each tested on their own.
  void bytes(std::size_t nominal, const Bytes& b) {
    if (layout_.present(nominal)) poke(out_, layout_.actual(nominal), b);
  }
  void real(std::size_t at, double v) { bytes(at, f64_bytes(v)); }
  void int16(std::size_t at, std::int16_t v) { bytes(at, u16_bytes(static_cast<std::uint16_t>(v))); }
  void int32(std::size_t at, std::int32_t v) { bytes(at, u32_bytes(static_cast<std::uint32_t>(v))); }
  void int8(std::size_t at, std::int8_t v) { bytes(at, Bytes{static_cast<std::uint8_t>(v)}); }
  void text(std::size_t at, const char* s, std::size_t width) {
    Bytes b;
    put_text(b, std::string(s), width);
    bytes(at, b);
  }
  void p2(std::size_t at, const Point2& p) {
    real(at, p.x);
    real(at + 8, p.y);
  }
  void p3(std::size_t at, const Point3& p) {
    p2(at, {p.x, p.y});
    real(at + 16, p.z);
  }
  void matrix(std::size_t at, const Matrix3& m) {
    // Three rows of 24 bytes fill 72: the matrix at 0x251 ends at 0x299, where the next one
    // starts.
    for (const Point3& row : m.rows) {
      p3(at, row);
      at += 24;
    }
  }
  // Ten bytes: size in 2, count in 4, start in 4. The first five descriptors are therefore packed
  // 10 apart, from 0x2C to 0x5E.
  void descriptor(std::size_t at, const TableDescriptor& d) {
    int16(at, static_cast<std::int16_t>(d.record_size));
    int32(at + 2, static_cast<std::int32_t>(d.record_count));
    int32(at + 6, d.table_start);
  }

 private:
  const Layout& layout_;
  Bytes& out_;
};

}  // namespace

// Each byte is mixed into the low half, then shifted out bit by bit. A first byte of 0xC1 turns
// 0xC0C1 into 0xC000, whose eight low bits are zero, so eight plain shifts leave 0x00C0. A length
// beyond the file stops at its end, and a length of 0 returns the start value.
std::uint16_t header_checksum(const Bytes& file, std::size_t length) {
  std::uint16_t crc = 0xC0C1;
  for (std::size_t i = 0; i < length && i < file.size(); ++i) {
    crc ^= file[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// Only index 3 is raised: a stored 158 gives 160 there but stays 158 with index 4.
std::uint16_t effective_level(std::int16_t version_index, std::uint16_t stored_level) {
  if (version_index == 3 && stored_level < 160) return 160;
  return stored_level;
}

// 0x6BF is the end of the last group, so actual() takes off every absent one. Index 0 at level 105
// keeps only group B and gives 0x3A1; at level 104 it loses that too and gives 0x36F.
std::size_t header_end(std::int16_t version_index, std::uint16_t stored_level) {
  return Layout(version_index, stored_level).actual(0x6BF);
}

// Passing the raised level as the stored one makes the E2 test succeed for AC1006, which adds the
// 12 bytes. For the other versions nothing changes and the result equals header_end.
std::size_t header_read_end(std::int16_t version_index, std::uint16_t stored_level) {
  return Layout(version_index, effective_level(version_index, stored_level)).actual(0x6BF);
}

std::uint16_t default_level(std::int16_t version_index) {
  static const std::uint16_t kLevels[] = {105, 122, 129, 158, 205};
  // The index must be 0 to 4, as it is used without a check.
  return kLevels[version_index];
}

// The version index must be 0 to 4. New fields have to be written before the checksum, which
// covers all bytes in front of it: 0x6BD of them at level 205, 0x6BB at level 204, where F2 is
// absent.
Bytes write_header(const HeaderImage& image) {
  static const char* const kVersions[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009"};
  const std::int16_t v = image.version_index;
  Layout layout(v, image.header_level);
  // Sized once for the groups present and filled with zeros, so bytes that no field covers, such
  // as 0x14C to 0x163, stay zero.
  Bytes out(header_end(v, image.header_level), 0);
  Writer w(layout, out);
  const HeaderVariables& h = image.vars;

  w.text(0x00, kVersions[v], 6);
  w.bytes(0x11, u16_bytes(image.header_level));
  const SectionDirectory& d = image.directory;
  w.int32(0x14, d.entity_start);
  w.int32(0x18, d.entity_end);
  w.int32(0x1C, d.block_start);
  // Writer::int32 turns the value back to unsigned, so a size with its top bit set keeps its bits.
  w.int32(0x20, static_cast<std::int32_t>(d.block_size));
  w.int32(0x24, d.extra_start);
  w.int32(0x28, static_cast<std::int32_t>(d.extra_size));
  w.descriptor(0x2C, image.tables[kBlockTable]);
  w.descriptor(0x36, image.tables[kLayerTable]);
  w.descriptor(0x40, image.tables[kStyleTable]);
  w.descriptor(0x4A, image.tables[kLinetypeTable]);
  w.descriptor(0x54, image.tables[kViewTable]);

  // Group A.
  w.p3(0x05E, h.insbase);
  w.int16(0x076, h.entity_count);
  w.p3(0x078, h.extmin);
  w.p3(0x090, h.extmax);
  w.p2(0x0A8, h.limmin);
  w.p2(0x0B8, h.limmax);
  w.p3(0x0C8, h.viewctr);
  w.real(0x0E0, h.viewsize);
  w.int16(0x0E8, h.snapmode);
  w.p2(0x0EA, h.snapunit);
  w.p2(0x0FA, h.snapbase);
  w.real(0x10A, h.snapang);
  w.int16(0x112, h.snapstyle);
  w.int16(0x114, h.snapisopair);
  w.int16(0x116, h.gridmode);
  w.p2(0x118, h.gridunit);
  w.int16(0x128, h.orthomode);
  w.int16(0x12A, h.regenmode);
  w.int16(0x12C, h.fillmode);
  w.int16(0x12E, h.qtextmode);
  w.int16(0x130, h.dragmode);
  w.real(0x132, h.ltscale);
  w.real(0x13A, h.textsize);
  w.real(0x142, h.tracewid);
  w.int16(0x14A, h.clayer_index);
  w.int16(0x164, h.lunits);
  w.int16(0x166, h.luprec);
  w.int16(0x168, h.axismode);
  w.p2(0x16A, h.axisunit);
  w.real(0x17A, h.sketchinc);
  w.real(0x182, h.filletrad);
  w.int16(0x18A, h.aunits);
  w.int16(0x18C, h.auprec);
  w.int16(0x18E, h.textstyle_index);
  w.int16(0x190, h.osmode);
  w.int16(0x192, h.attmode);
  w.text(0x194, h.menu_name, 15);
  w.real(0x1A3, h.dimscale);
  w.real(0x1AB, h.dimasz);
  w.real(0x1B3, h.dimexo);
  w.real(0x1BB, h.dimdli);
  w.real(0x1C3, h.dimexe);
  w.real(0x1CB, h.dimtp);
  w.real(0x1D3, h.dimtm);
  w.real(0x1DB, h.dimtxt);
  w.real(0x1E3, h.dimcen);
  w.real(0x1EB, h.dimtsz);
  w.int8(0x1F3, h.dimtol);
  w.int8(0x1F4, h.dimlim);
  w.int8(0x1F5, h.dimtih);
  w.int8(0x1F6, h.dimtoh);
  w.int8(0x1F7, h.dimse1);
  w.int8(0x1F8, h.dimse2);
  w.int8(0x1F9, h.dimtad);
  w.int16(0x1FA, h.limcheck);
  w.text(0x1FC, h.menu_name_ext, 45);
  w.real(0x229, h.elevation);
  w.real(0x231, h.thickness);
  w.p3(0x239, h.viewdir);
  w.matrix(0x251, h.view_world_to_view);
  w.matrix(0x299, h.view_view_to_world);
  w.int16(0x2E1, h.view_not_plan);
  w.int16(0x2E3, h.blipmode);
  w.int8(0x2E5, h.dimzin);
  w.real(0x2E6, h.dimrnd);
  w.real(0x2EE, h.dimdle);
  w.text(0x2F6, h.dimblk, 31);
  w.int16(0x317, h.zoompercent);
  w.int16(0x319, h.coords);
  w.int16(0x31B, h.cecolor);
  w.int16(0x31D, h.celtype);
  w.int32(0x31F, h.create_date.days);
  w.int32(0x323, h.create_date.msecs);
  w.int32(0x327, h.update_date.days);
  w.int32(0x32B, h.update_date.msecs);
  w.int32(0x32F, h.edit_time.days);
  w.int32(0x333, h.edit_time.msecs);
  w.int32(0x337, h.user_timer.days);
  w.int32(0x33B, h.user_timer.msecs);
  w.int16(0x33F, h.usrtimer);
  w.int16(0x341, h.fastzoom);
  w.int16(0x343, h.skpoly);
  w.real(0x353, h.angbase);
  w.int16(0x35B, h.angdir);
  w.int16(0x35D, h.pdmode);
  w.real(0x35F, h.pdsize);
  w.real(0x367, h.plinewid);

  // Group B.
  const std::int16_t useri[] = {h.useri1, h.useri2, h.useri3, h.useri4, h.useri5};
  const double userr[] = {h.userr1, h.userr2, h.userr3, h.userr4, h.userr5};
  // Five words fill 0x36F to 0x378 and five reals follow from 0x379. The last real starts at 0x399
  // and ends at 0x3A1, exactly where group C begins.
  for (std::size_t i = 0; i < 5; ++i) {
    w.int16(0x36F + 2 * i, useri[i]);
    w.real(0x379 + 8 * i, userr[i]);
  }

  // Group C.
  w.int8(0x3A1, h.dimalt);
  w.int8(0x3A2, h.dimaltd);
  w.int8(0x3A3, h.dimaso);
  w.int8(0x3A4, h.dimsho);
  w.text(0x3A5, h.dimpost, 16);
  w.text(0x3B5, h.dimapost, 16);
  w.real(0x3C5, h.dimaltf);
  w.real(0x3CD, h.dimlfac);

  // Groups D and D2.
  w.int16(0x3D5, h.splinesegs);
  w.int16(0x3D7, h.splframe);
  w.int16(0x3D9, h.attreq);
  w.int16(0x3DB, h.attdia);
  w.real(0x3DD, h.chamfera);
  w.real(0x3E5, h.chamferb);
  // The only field of D2, so index 2 drops it below level 81 while the rest of group D stays.
  w.int16(0x3ED, h.mirrtext);

  // Groups E and E2.
  w.descriptor(0x3EF, image.tables[kUcsTable]);
  w.p3(0x3FB, h.ucsorg);
  w.p3(0x413, h.ucsxdir);
  w.p3(0x42B, h.ucsydir);
  w.p3(0x443, h.target);
  w.real(0x45B, h.lenslength);
  w.real(0x46B, h.frontz);
  w.real(0x473, h.backz);
  w.int16(0x47B, h.ucs_flag);
  w.int8(0x47D, h.dimtofl);
  w.text(0x47E, h.dimblk1, 32);
  w.text(0x49F, h.dimblk2, 32);
  w.int8(0x4C0, h.dimsah);
  w.int8(0x4C1, h.dimtix);
  w.int8(0x4C2, h.dimsoxd);
  w.real(0x4C3, h.dimtvp);
  w.text(0x4CB, h.ucsname, 32);
  w.int16(0x4EC, h.handling);
  w.bytes(0x4EE, Bytes(std::begin(h.handseed), std::end(h.handseed)));
  w.int16(0x4F6, h.surfu);
  w.int16(0x4F8, h.surfv);
  w.int16(0x4FA, h.surftype);
  w.int16(0x4FC, h.surftab1);
  w.int16(0x4FE, h.surftab2);
  w.descriptor(0x500, image.tables[kVportTable]);
  w.int16(0x50A, h.flatland);
  w.int16(0x50C, h.splinetype);
  w.int16(0x50E, h.ucsicon);
  // These 10 bytes and the word behind them make up the 12 of E2, and are dropped together.
  w.descriptor(0x512, image.tables[kTable8]);
  w.int16(0x51C, h.worldview);

  // Groups F, F2 and F3.
  w.descriptor(0x522, image.tables[kTable9]);
  w.int16(0x52C, h.dimstyle);
  w.int16(0x531, h.dimclrd);
  w.int16(0x533, h.dimclre);
  w.int16(0x535, h.dimclrt);
  w.int16(0x537, h.shadedge);
  w.int16(0x539, h.shadedif);
  w.int16(0x53D, h.unitmode);
  w.real(0x5DF, h.dimtfac);
  w.int16(0x631, h.tilemode);
  w.int16(0x633, h.plimcheck);
  w.int16(0x635, h.cvport);
  w.p3(0x637, h.pextmin);
  w.p3(0x64F, h.pextmax);
  w.p2(0x667, h.plimmin);
  w.p2(0x677, h.plimmax);
  w.descriptor(0x69F, image.tables[kTable10]);
  w.int16(0x6A9, h.maxactvp);
  w.real(0x6AB, h.dimgap);
  w.real(0x6B3, h.pelevation);
  // Real AC1009 drawings end their header with its checksum.
  if (v == 4) w.bytes(0x6BD, u16_bytes(header_checksum(out, layout.actual(0x6BD))));
  return out;
}

}  // namespace karvel::testing
