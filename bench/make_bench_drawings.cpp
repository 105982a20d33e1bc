// Writes the drawings of the benchmark:
//   make_bench_drawings plain FILE ENTITIES   one AC1009 drawing of the plain mix
//   make_bench_drawings plain-checked FILE ENTITIES   the same with check values
//   make_bench_drawings heavy FILE ENTITIES   one AC1009 drawing of the heavy mix
//   make_bench_drawings sheet FILE ENTITIES   the plain mix spread over a plan
//   make_bench_drawings harsh FILE ENTITIES   one AC1009 drawing of the harsher mix
//   make_bench_drawings small FOLDER COUNT    COUNT small drawings of every version
//   make_bench_drawings blocks FILE COUNT     COUNT distinct blocks, each inserted once
//   make_bench_drawings array FILE CELLS      an insert of CELLS x CELLS cells of one block
//   make_bench_drawings symbols FILE COUNT    COUNT inserts of four blocks of 12 entities each
// Beside a plain or heavy FILE goes FILE.counts: the records written, by
// type byte, and the jumps, which the benchmark checks a walk against
// before it times anything.
//
// The plain mix: lines (one in 27 with extended data), circles, arcs,
// text, 3D faces, polylines with vertices, block references with
// attributes, and a detour through the extra entity section every 400
// entities or so, before a run. The heavy mix: every entity type, a fifth of them with
// extended data of every item kind, one record in twenty deleted, and a
// detour every 100 entities. The harsher mix: every type with random
// option bits and common fields over bodies of random length (some
// shorter than the fields the bits announce), a fifth of the records with
// extended data of every item kind, one-byte records of the one-byte and
// unknown types among them, junk in the spare high bits (26 to 30) of
// three jump targets in ten, one record in twenty deleted.
//
// Every drawing is sound: a jump keeps only the low 26 bits of its target,
// so a jump back from the extra section can reach only the first 64 MiB
// of the file. Detours are made while the jump back lands there; past it
// the main section runs on without them.
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testing/drawing_builder.h"
#include "testing/entity_bytes.h"
#include "testing/samples.h"
#include "testing/table_bytes.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

constexpr std::int64_t kJumpReach = std::int64_t{1} << 26;  // targets keep 26 bits

// The drawing being written, with a count of every record put into the
// walk: the entity records by type byte and the jump records.
class CountedDrawing {
 public:
  explicit CountedDrawing(std::int16_t version) : d(version) {}

  void entity(const Bytes& record) {
    d.add_entity(record);
    ++by_type_byte[record[0]];
  }
  void extra_entity(const Bytes& record) {
    d.add_extra_entity(record);
    ++by_type_byte[record[0]];
  }
  long entities() const {
    long n = 0;
    for (long c : by_type_byte) n += c;
    return n;
  }

  // A detour: a jump into the extra entity section, `records` there, and
  // a jump back to the record behind the first jump. Made only where
  // every target lies within a jump's reach.
  bool detour(const std::vector<Bytes>& records) {
    std::size_t extra_bytes = 8;
    for (const Bytes& r : records) extra_bytes += r.size();
    const std::int64_t back = d.main_position() + 8;
    if (back >= kJumpReach || d.extra_position() + extra_bytes >= kJumpReach) return false;
    d.add_entity(jump_to_extra(d.extra_position()));
    for (const Bytes& r : records) extra_entity(r);
    d.add_extra_entity(jump_to(static_cast<std::int32_t>(back)));
    jumps += 2;
    return true;
  }

  // FILE.counts: "records N", "jumps N", then "type BYTE N" for each type
  // byte met.
  bool write_counts(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "records %ld\njumps %ld\n", entities(), jumps);
    for (int b = 0; b < 256; ++b)
      if (by_type_byte[b] != 0) std::fprintf(f, "type %d %ld\n", b, by_type_byte[b]);
    return std::fclose(f) == 0;
  }

  DrawingBuilder d;
  std::array<long, 256> by_type_byte{};
  long jumps = 0;
};

// The tables and the one block (DOOR, whose definition the block list
// walks) that both mixes share: layers 0 and 1 and the text style, which
// the entities name, so that karvel-check finds the drawings valid.
void add_tables(CountedDrawing& c) {
  DrawingBuilder& d = c.d;
  const std::int16_t version = d.version_index();
  d.vars = samples().back().drawing.vars;
  d.add_record(kLayerTable, layer_record(version, "0", 7, 0));
  d.add_record(kLayerTable, layer_record(version, "NOTES", 3, 0));
  d.add_record(kLinetypeTable, linetype_record(version, "CONTINUOUS", "Solid line"));
  d.add_record(kStyleTable, style_record(version, "STANDARD", "txt"));
  d.add_record(kBlockTable, block_record(version, "DOOR", d.block_position()));
  d.add_block_entity(block_begin_record(version, {0.0, 0.0}));
  d.add_block_entity(line_record(version, {0, 0, 0}, {0, 2, 0}));
  d.add_block_entity(block_end_record(version));
}

// The plain mix: runs of 27 entities (about 50 bytes each), one line of
// them with extended data.
class PlainMix {
 public:
  explicit PlainMix(std::int16_t v) {
    const Point3 a{1.0, 2.0, 0.0}, b{4.0, 6.0, 0.0};
    const Bytes line = line_record(v, a, b);
    // Points carry their z from AC1006 on, as the drafting program writes
    // them.
    EntityBytes line_xdata(v, 1);
    line_xdata.layer(1).xdata(xdata_string("karvel")).xdata(xdata_word(70, 5)).xdata(xdata_real(40, 2.5));
    if (v >= 3) line_xdata.xyz(1.0, 2.0, 0.0).xyz(3.0, 4.0, 0.0);
    else line_xdata.xy(1.0, 2.0).xy(3.0, 4.0);
    const Bytes circle = circle_record(v, a, 2.5);
    const Bytes arc = EntityBytes(v, 8).color(3).xy(5.0, 5.0).f64(1.5).f64(0.0).f64(1.57);
    const Bytes text = text_record(v, {1.0, 1.0}, 0.2, "BENCHMARK TEXT OF A DRAWING");
    // 3D faces exist from AC1003 on (a solid in their place before); below
    // AC1006 a corner's z is stored where an option bit says so.
    const Bytes face = v >= 3   ? EntityBytes(v, 22).xyz(0, 0, 0).xyz(1, 0, 0).xyz(1, 1, 0).xyz(0, 1, 0).bytes()
                       : v >= 1 ? EntityBytes(v, 22).xy(0, 0).xy(1, 0).xy(1, 1).xy(0, 1).bytes()
                                : EntityBytes(v, 11).xy(0, 0).xy(1, 0).xy(0, 1).xy(1, 1).bytes();
    const Bytes polyline = EntityBytes(v, 19).options(0x01).u8(1);
    const Bytes vertex = EntityBytes(v, 20).xy(3.0, 4.0);
    const Bytes sequence_end = EntityBytes(v, 17).u32(0);
    const Bytes insert = EntityBytes(v, 14).flags(0x80).u16(0).xy(10.0, 10.0);
    const Bytes attribute =
        EntityBytes(v, 16).xy(10.0, 10.5).f64(0.2).string("VALUE").string("TAG").u8(0);
    auto add = [this](const Bytes& r, int times) { run_.insert(run_.end(), times, r); };
    add(line, 4);
    add(line_xdata.bytes(), 1);
    add(circle, 2);
    add(arc, 3);
    add(text, 3);
    add(face, 4);
    add(polyline, 1);
    add(vertex, 4);
    add(sequence_end, 1);
    add(insert, 1);
    add(attribute, 2);
    add(sequence_end, 1);
    detour_ = {circle, circle, circle};
  }

  void write(CountedDrawing& c, long entities) const {
    while (c.entities() < entities) {
      // Detours go before a run: the jump back leads to the run's first
      // record, never to the section's end (a record reached through a
      // jump is read without the end test).
      if (c.entities() % 400 < 30) c.detour(detour_);
      for (const Bytes& r : run_) c.entity(r);
    }
  }

 private:
  std::vector<Bytes> run_, detour_;
};

// The sheet: the plain mix's run of 27 entities again and again, each run
// moved to a cell of its own in a square of cells 12 units apart, its
// texts numbered, so that the drawing spreads as a plan does rather than
// piling every entity on one spot (for the viewer page, whose culling and
// level of detail depend on where things lie).
class SheetMix {
 public:
  explicit SheetMix(std::int16_t v) : v_(v) {}

  void write(CountedDrawing& c, long entities) const {
    const long runs = (entities + 26) / 27;
    long side = 1;
    while (side * side < runs) ++side;
    for (long k = 0; c.entities() < entities; ++k) {
      const double x = (k % side) * 12.0, y = (k / side) * 12.0;
      for (const Bytes& r : run(x, y, k)) c.entity(r);
    }
  }

 private:
  std::vector<Bytes> run(double x, double y, long k) const {
    const std::int16_t v = v_;
    std::vector<Bytes> r;
    for (int i = 0; i < 4; ++i) r.push_back(line_record(v, {x + 1.0, y + 2.0 + i, 0.0}, {x + 4.0, y + 6.0 + i, 0.0}));
    r.push_back(EntityBytes(v, 1).layer(1).xyz(x + 1.0, y + 2.0, 0.0).xyz(x + 3.0, y + 4.0, 0.0));
    for (int i = 0; i < 2; ++i) r.push_back(circle_record(v, {x + 6.0, y + 6.0, 0.0}, 1.5 + i));
    for (int i = 0; i < 3; ++i) r.push_back(EntityBytes(v, 8).color(3).xy(x + 5.0, y + 5.0).f64(1.5 + 0.5 * i).f64(0.0).f64(1.57));
    for (int i = 0; i < 3; ++i)
      r.push_back(text_record(v, {x + 1.0, y + 1.0 + 0.3 * i}, 0.2, "ROOM " + std::to_string(k) + " NOTE " + std::to_string(i)));
    for (int i = 0; i < 4; ++i)
      r.push_back(EntityBytes(v, 22).xyz(x + 7 + i, y, 0).xyz(x + 8 + i, y, 0).xyz(x + 8 + i, y + 1, 0).xyz(x + 7 + i, y + 1, 0));
    r.push_back(EntityBytes(v, 19).options(0x01).u8(1));
    const double corners[4][2] = {{8, 8}, {11, 8}, {11, 11}, {8, 11}};
    for (const auto& p : corners) r.push_back(EntityBytes(v, 20).xy(x + p[0], y + p[1]));
    r.push_back(EntityBytes(v, 17).u32(0));
    r.push_back(EntityBytes(v, 14).flags(0x80).u16(0).xy(x + 10.0, y + 2.0));
    for (int i = 0; i < 2; ++i)
      r.push_back(EntityBytes(v, 16).xy(x + 10.0, y + 2.5 + 0.3 * i).f64(0.2).string("VALUE").string("TAG").u8(0));
    r.push_back(EntityBytes(v, 17).u32(0));
    return r;
  }

  std::int16_t v_;
};

// The heavy mix: runs of 100 entities of every type, 20 of them with
// extended data (five layouts between them hold every item kind, and
// their strings change length from run to run), 5 deleted; a detour of two
// entities before each run.
class HeavyMix {
 public:
  explicit HeavyMix(std::int16_t v) : v_(v) {
    for (int flavour = 0; flavour < kFlavours; ++flavour) runs_[flavour] = run(flavour);
    detour_ = {circle_record(v, {7.0, 7.0, 0.0}, 1.0), line_record(v, {0, 0, 0}, {7, 7, 0})};
  }

  void write(CountedDrawing& c, long entities) const {
    for (long n = 0; c.entities() < entities; ++n) {
      // Before the run, as in the plain mix.
      c.detour(detour_);
      for (const Bytes& r : runs_[n % kFlavours]) c.entity(r);
    }
  }

 private:
  static constexpr int kFlavours = 4;

  // The five layouts of extended data; `flavour` sets the strings' lengths.
  Bytes with_xdata(EntityBytes e, int layout, int flavour) const {
    const std::string name = "KARVEL_APP" + std::string(static_cast<std::size_t>(flavour), '_');
    const std::string note = "NOTE " + std::to_string(7 * flavour + 1) + std::string(static_cast<std::size_t>(3 * flavour), '.');
    const Bytes chunk(static_cast<std::size_t>(8 + 4 * flavour), 0xA5);
    const Bytes handle{0, 0, 0, 0, 0, 0, 0x1F, static_cast<std::uint8_t>(flavour)};
    auto add_all = [&](EntityBytes& x) {
      x.xdata(xdata_string(name)).xdata(xdata_word(1, 3)).xdata(xdata_control(true)).xdata(xdata_word(3, 1));
      x.xdata(xdata_chunk(chunk)).xdata(xdata_handle(handle));
      for (std::int8_t code = 10; code <= 13; ++code) x.xdata(xdata_point(code, {1.0 * code, 2.0, 3.0}));
      for (std::int8_t code = 40; code <= 42; ++code) x.xdata(xdata_real(code, 0.5 * code));
      x.xdata(xdata_word(70, 12)).xdata(xdata_long(123456)).xdata(xdata_control(false));
    };
    switch (layout) {
      case 0:
        e.xdata(xdata_string(name)).xdata(xdata_control(true)).xdata(xdata_word(70, 2)).xdata(xdata_real(40, 1.25));
        e.xdata(xdata_control(false));
        break;
      case 1: e.xdata(xdata_word(1, 7)).xdata(xdata_word(3, 2)).xdata(xdata_handle(handle)).xdata(xdata_long(99)); break;
      case 2:
        for (std::int8_t code = 10; code <= 13; ++code) e.xdata(xdata_point(code, {1.0, 2.0 * code, 0.0}));
        break;
      case 3:
        e.xdata(xdata_real(41, 2.0)).xdata(xdata_real(42, 0.75)).xdata(xdata_chunk(chunk)).xdata(xdata_string(note));
        break;
      default: add_all(e); break;
    }
    return e;
  }

  std::vector<Bytes> run(int flavour) const {
    const std::int16_t v = v_;
    const Bytes line = line_record(v, {1.0, 2.0, 0.0}, {4.0, 6.0, 0.0});
    auto line_x = [&](int layout) { return with_xdata(EntityBytes(v, 1).layer(1).xyz(1, 2, 0).xyz(3, 4, 0), layout, flavour); };
    const Bytes circle = circle_record(v, {1.0, 2.0, 0.0}, 2.5);
    auto circle_x = [&](int layout) { return with_xdata(EntityBytes(v, 3).xy(1, 2).f64(2.5), layout, flavour); };
    const Bytes arc = EntityBytes(v, 8).color(3).xy(5.0, 5.0).f64(1.5).f64(0.0).f64(1.57);
    auto arc_x = [&](int layout) { return with_xdata(EntityBytes(v, 8).xy(5, 5).f64(1.5).f64(0.0).f64(1.57), layout, flavour); };
    const std::string words = "TEXT OF A HEAVY DRAWING " + std::to_string(flavour);
    const Bytes text = text_record(v, {1.0, 1.0}, 0.2, words);
    auto text_x = [&](int layout) { return with_xdata(EntityBytes(v, 7).xy(1, 1).f64(0.2).string(words), layout, flavour); };
    // 3D faces exist from AC1003 on (a solid in their place before); below
    // AC1006 a corner's z is stored where an option bit says so.
    const Bytes face = v >= 3   ? EntityBytes(v, 22).xyz(0, 0, 0).xyz(1, 0, 0).xyz(1, 1, 0).xyz(0, 1, 0).bytes()
                       : v >= 1 ? EntityBytes(v, 22).xy(0, 0).xy(1, 0).xy(1, 1).xy(0, 1).bytes()
                                : EntityBytes(v, 11).xy(0, 0).xy(1, 0).xy(0, 1).xy(1, 1).bytes();
    auto face_x = [&](int layout) {
      return with_xdata(EntityBytes(v, 22).xyz(0, 0, 0).xyz(1, 0, 0).xyz(1, 1, 0).xyz(0, 1, 0), layout, flavour);
    };
    const Bytes point = EntityBytes(v, 2).xyz(3, 3, 0);
    const Bytes solid = EntityBytes(v, 11).xy(0, 0).xy(1, 0).xy(0, 1).xy(1, 1);
    const Bytes line3d = EntityBytes(v, 21).xyz(0, 0, 0).xyz(1, 1, 1);
    const Bytes trace = EntityBytes(v, 9).xy(0, 0).xy(2, 0).xy(0, 0.1).xy(2, 0.1);
    const Bytes polyline = EntityBytes(v, 19).options(0x01).u8(1);
    const Bytes vertex = EntityBytes(v, 20).xy(3.0, 4.0);
    const Bytes sequence_end = EntityBytes(v, 17).u32(0);
    const Bytes insert = EntityBytes(v, 14).flags(0x80).u16(0).xy(10.0, 10.0);
    const Bytes attribute = EntityBytes(v, 16).xy(10.0, 10.5).f64(0.2).string("VALUE").string("TAG").u8(0);
    const Bytes deleted_line = EntityBytes(v, 1).deleted().xyz(1, 2, 0).xyz(4, 6, 0);
    const Bytes deleted_circle = EntityBytes(v, 3).deleted().xy(1, 2).f64(2.5);

    std::vector<Bytes> r;
    auto add = [&r](const Bytes& b, int times = 1) { r.insert(r.end(), times, b); };
    // 26 lines, 5 of them with extended data, 2 deleted.
    add(line, 8);
    for (int layout = 0; layout < 5; ++layout) add(line_x(layout));
    add(deleted_line, 2);
    add(line, 11);
    // 8 circles (2 with extended data, 1 deleted), 8 arcs (2), 8 texts
    // (2), 8 3D faces (2), 1 deleted circle more.
    add(circle, 5);
    add(circle_x(4));
    add(circle_x(0));
    add(deleted_circle);
    add(arc, 6);
    add(arc_x(1));
    add(arc_x(4));
    add(text, 6);
    add(text_x(3));
    add(text_x(4));
    add(face, 6);
    add(face_x(2));
    add(face_x(4));
    // 4 points, 4 solids, 4 3D lines (one of each with extended data), 2
    // traces, 1 deleted circle.
    add(point, 3);
    add(with_xdata(EntityBytes(v, 2).xyz(3, 3, 0), 0, flavour));
    add(solid, 3);
    add(with_xdata(EntityBytes(v, 11).xy(0, 0).xy(1, 0).xy(0, 1).xy(1, 1), 1, flavour));
    add(line3d, 3);
    add(with_xdata(EntityBytes(v, 21).xyz(0, 0, 0).xyz(1, 1, 1), 3, flavour));
    add(trace, 2);
    add(deleted_circle);
    // 2 polylines of 8 vertices (one with extended data), 2 block
    // references with 2 attributes each (one of each with extended data).
    add(with_xdata(EntityBytes(v, 19).options(0x01).u8(1), 4, flavour));
    add(vertex, 8);
    add(sequence_end);
    add(polyline);
    add(vertex, 8);
    add(sequence_end);
    add(with_xdata(EntityBytes(v, 14).flags(0x80).u16(0).xy(10.0, 10.0), 2, flavour));
    add(with_xdata(EntityBytes(v, 16).xy(10.0, 10.5).f64(0.2).string("VALUE").string("TAG").u8(0), 0, flavour));
    add(attribute);
    add(sequence_end);
    add(insert);
    add(attribute, 2);
    add(sequence_end);
    // 1 deleted line, to make 100.
    add(deleted_line);
    return r;
  }

  std::int16_t v_;
  std::array<std::vector<Bytes>, kFlavours> runs_;
  std::vector<Bytes> detour_;
};


// The harsher mix (see the top), from a fixed seed: the same drawing on
// every run.
class HarshMix {
 public:
  explicit HarshMix(std::int16_t v) : v_(v) {}

  void write(CountedDrawing& c, long entities) {
    while (c.entities() < entities) {
      if (c.entities() % 100 < 2) {
        Bytes back = circle_record(v_, {7.0, 7.0, 0.0}, 1.0);
        if (junk(30)) spoil_next_jumps_ = true;
        detour(c, {record(), back});
      }
      if (chance(2)) {
        // 0xFF is the end marker, so 127 is never deleted here.
        static constexpr std::uint8_t kOneByteTypes[] = {0, 5, 6, 10, 25, 77, 126};
        c.entity(one_byte_record(static_cast<std::uint8_t>(kOneByteTypes[pick(7)] | (chance(5) ? 0x80 : 0))));
        continue;
      }
      c.entity(record());
    }
  }

 private:
  bool chance(int percent) { return static_cast<int>(random_() % 100) < percent; }
  bool junk(int percent) { return chance(percent); }
  unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }

  // A detour whose two jumps carry junk in their spare bits where chosen.
  void detour(CountedDrawing& c, const std::vector<Bytes>& records) {
    std::size_t extra_bytes = 8;
    for (const Bytes& r : records) extra_bytes += r.size();
    const std::int64_t back = c.d.main_position() + 8;
    if (back >= kJumpReach || c.d.extra_position() + extra_bytes >= kJumpReach) return;
    const std::uint32_t spare = spoil_next_jumps_ ? (pick(31) + 1) << 26 : 0;
    c.d.add_entity(jump_record(static_cast<std::uint32_t>(c.d.extra_position()) | 0x80000000u | spare));
    for (const Bytes& r : records) c.extra_entity(r);
    c.d.add_extra_entity(jump_record(static_cast<std::uint32_t>(back) | (chance(30) ? (pick(31) + 1) << 26 : 0)));
    c.jumps += 2;
    spoil_next_jumps_ = false;
  }

  // Doubles whose low bytes are zero, so that a string's length read from
  // one of them is short.
  double value() { return static_cast<double>(pick(4000)) * 0.25 - 500.0; }

  void add_xdata(EntityBytes& e) {
    const std::string name = "KARVEL" + std::string(pick(12), 'X');
    e.xdata(xdata_string(name)).xdata(xdata_word(1, static_cast<std::uint16_t>(pick(2))));
    e.xdata(xdata_control(true)).xdata(xdata_word(3, static_cast<std::uint16_t>(pick(3))));
    e.xdata(xdata_chunk(Bytes(pick(20), static_cast<std::uint8_t>(pick(256)))));
    e.xdata(xdata_handle(Bytes{0, 0, 0, 0, 0, static_cast<std::uint8_t>(pick(3)), 0x1F, static_cast<std::uint8_t>(pick(256))}));
    for (std::int8_t code = 10; code <= 13; ++code) e.xdata(xdata_point(code, {value(), value(), value()}));
    for (std::int8_t code = 40; code <= 42; ++code) e.xdata(xdata_real(code, value()));
    e.xdata(xdata_word(70, static_cast<std::uint16_t>(pick(65536)))).xdata(xdata_long(static_cast<std::int32_t>(random_())));
    if (chance(20)) e.xdata(xdata_code_only(static_cast<std::int8_t>(20 + pick(10))));
    e.xdata(xdata_control(false));
  }

  Bytes record() {
    static constexpr std::uint8_t kTypes[] = {1, 2, 3, 4, 7, 8, 9, 11, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24};
    const std::uint8_t type = kTypes[pick(sizeof kTypes)];
    EntityBytes e(v_, type);
    e.layer(static_cast<std::uint16_t>(pick(2)));
    e.options(static_cast<std::uint16_t>(random_()));
    if (chance(5)) e.deleted();
    if (chance(30)) e.color(static_cast<std::uint8_t>(pick(256)));
    if (chance(20)) e.linetype(chance(50) ? 0 : 256);
    if (chance(20)) e.elevation(value());
    if (chance(20)) e.thickness(value());
    if (chance(30)) e.handle(Bytes{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))});
    if (chance(10)) e.extra_word(static_cast<std::uint16_t>(pick(4)));
    if (chance(10)) e.flags(static_cast<std::uint8_t>(0x04 | (type == 14 ? 0x80 : 0)));
    if (chance(20)) add_xdata(e);
    // A body of up to 24 doubles, some short of what the options name.
    const unsigned doubles = pick(25);
    for (unsigned i = 0; i < doubles; ++i) e.f64(value());
    if (chance(10)) e.string("HARSH TEXT " + std::to_string(pick(1000)));
    return e;
  }

  std::int16_t v_;
  std::mt19937 random_{20240521u};
  bool spoil_next_jumps_ = false;
};

bool write_big(const char* mix, const std::string& path, long entities) {
  CountedDrawing c(4);
  // plain-checked: the plain mix with the check values the drafting
  // program writes (a CRC ending every record, sentinels, the trailer).
  const bool checked = std::strcmp(mix, "plain-checked") == 0;
  c.d.write_check_values(checked);
  add_tables(c);
  if (std::strcmp(mix, "plain") == 0 || checked) PlainMix(4).write(c, entities);
  else if (std::strcmp(mix, "sheet") == 0) SheetMix(4).write(c, entities);
  else if (std::strcmp(mix, "harsh") == 0) HarshMix(4).write(c, entities);
  else HeavyMix(4).write(c, entities);
  return c.d.write_to(path) && c.write_counts(path + ".counts");
}

// The pictures' bounds: many distinct blocks (what the block cache holds)
// or one insert of many cells (what the output bound stops).
bool write_inserts(const char* kind, const std::string& path, long count) {
  constexpr std::int16_t v = 4;
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  const bool array = std::strcmp(kind, "array") == 0;
  const long blocks = array ? 1 : count;
  for (long i = 0; i < blocks; ++i) {
    const std::uint32_t at = d.block_position();
    d.add_block_entity(block_begin_record(v, {0, 0}));
    d.add_block_entity(line_record(v, {0, 0, 0}, {1, 1, 0}));
    d.add_block_entity(EntityBytes(v, 3).xy(0.5, 0.5).f64(0.5));
    d.add_block_entity(block_end_record(v));
    std::string name = "B";
    name += std::to_string(i);
    d.add_record(kBlockTable, block_record(v, name, at));
  }
  if (array) {
    const auto cells = static_cast<std::uint16_t>(count);
    d.add_entity(EntityBytes(v, 14).options(0x10 | 0x20 | 0x40 | 0x80).u16(0).xy(0, 0).u16(cells).u16(cells).f64(2).f64(2));
  } else {
    for (long i = 0; i < blocks; ++i)
      d.add_entity(EntityBytes(v, 14).u16(static_cast<std::uint16_t>(i)).xy((i % 256) * 2.0, (i / 256) * 2.0));
  }
  return d.write_to(path);
}

// What instancing in the viewer page would spare: many inserts of a few
// symbols (four blocks of 12 lines, arcs and circles on layer 0, as
// symbols are drawn), rotated and spread over a plan on four layers.
bool write_symbols(const std::string& path, long count) {
  constexpr std::int16_t v = 4;
  DrawingBuilder d(v);
  d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
  std::int16_t color = 1;
  for (const char* name : {"DOORS", "WINDOWS", "FIXTURES", "FURNITURE"})
    d.add_record(kLayerTable, layer_record(v, name, color++, 0));
  d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
  for (int b = 0; b < 4; ++b) {
    const std::uint32_t at = d.block_position();
    d.add_block_entity(block_begin_record(v, {0, 0}));
    for (int k = 0; k < 8; ++k) {
      const double t = k * 0.785398 + b;
      d.add_block_entity(line_record(v, {0, 0, 0}, {std::cos(t), std::sin(t), 0}));
    }
    d.add_block_entity(EntityBytes(v, 3).xy(0, 0).f64(0.5 + 0.1 * b));
    d.add_block_entity(EntityBytes(v, 3).xy(0.2, 0.2).f64(0.2));
    d.add_block_entity(EntityBytes(v, 8).xy(0, 0).f64(0.8).f64(0).f64(1.5));
    d.add_block_entity(EntityBytes(v, 8).xy(0, 0).f64(0.6).f64(3).f64(4.5));
    d.add_block_entity(block_end_record(v));
    std::string name = "S";
    name += std::to_string(b);
    d.add_record(kBlockTable, block_record(v, name, at));
  }
  for (long i = 0; i < count; ++i)
    d.add_entity(EntityBytes(v, 14)
                     .layer(static_cast<std::uint16_t>(1 + i % 4))
                     .options(0x04)
                     .u16(static_cast<std::uint16_t>(i % 4))
                     .xy((i % 1000) * 3.0, (i / 1000) * 3.0)
                     .f64((i % 8) * 0.785398));
  return d.write_to(path);
}

}  // namespace

int main(int argc, char** argv) {
  const bool known = argc == 4 && (std::strcmp(argv[1], "plain") == 0 || std::strcmp(argv[1], "heavy") == 0 ||
                                   std::strcmp(argv[1], "plain-checked") == 0 || std::strcmp(argv[1], "sheet") == 0 ||
                                   std::strcmp(argv[1], "harsh") == 0 || std::strcmp(argv[1], "small") == 0 ||
                                   std::strcmp(argv[1], "blocks") == 0 || std::strcmp(argv[1], "array") == 0 ||
                                   std::strcmp(argv[1], "symbols") == 0);
  if (!known) {
    std::fprintf(stderr,
                 "usage: make_bench_drawings plain|plain-checked|heavy|harsh|sheet FILE ENTITIES | small FOLDER COUNT | blocks FILE COUNT |"
                 " array FILE CELLS | symbols FILE COUNT\n");
    return 2;
  }
  const long count = std::atol(argv[3]);
  if (std::strcmp(argv[1], "symbols") == 0) return write_symbols(argv[2], count) ? 0 : 1;
  if (std::strcmp(argv[1], "blocks") == 0 || std::strcmp(argv[1], "array") == 0)
    return write_inserts(argv[1], argv[2], count) ? 0 : 1;
  if (std::strcmp(argv[1], "small") != 0) return write_big(argv[1], argv[2], count) ? 0 : 1;
  for (long i = 0; i < count; ++i) {
    const auto version = static_cast<std::int16_t>(i % 5);
    CountedDrawing c(version);
    add_tables(c);
    PlainMix(version).write(c, 20 + i % 50);
    const std::string path = std::string(argv[2]) + "/B" + std::to_string(i) + ".DWG";
    if (!c.d.write_to(path)) return 1;
  }
  return 0;
}
