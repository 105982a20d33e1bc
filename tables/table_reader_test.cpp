/*
 * Checks how table records are decoded and where the streams stand afterwards. Each test builds a
 * drawing, writes it to a temporary directory, opens it, calls a table's start function and then
 * its read function once per record, and looks at the reader's current records. A list of decode
 * cases runs for two versions, because the fields behind the name begin two bytes later in AC1009.
 * Reads do not clear what they leave unread, so several cases read two records, or two drawings,
 * and expect values of the first to survive. The remaining tests cover stream positions between
 * reads and descriptors with damaged sizes and starts.
 */
#include "tables/table_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::detail {
namespace {

using namespace karvel::testing;

// The offset of a table's own fields: AC1009 records carry a word behind
// the name.
std::size_t fields_at(std::int16_t version) { return version >= VER_AC1009 ? 35 : 33; }

// Opens a built drawing and keeps it open for the test.
struct BuiltDrawing {
  // Must stay in front of open: members are initialised in this order and open's initialiser
  // already writes into dir. On the way out the destructor closes the drawing while dir still
  // exists.
  TempDir dir;
  OpenDrawing open;
  explicit BuiltDrawing(const DrawingBuilder& drawing) : open(open_drawing(dir.write("D.DWG", drawing))) {
    // EXPECT and not ASSERT, because ASSERT returns from the function with a value, which a
    // constructor does not allow.
    EXPECT_EQ(open.identified, 1);
  }
  ~BuiltDrawing() {
    // A drawing that could not be opened has nothing to close.
    if (open.opened) drawing_close(*open.reader);
  }
  Reader& reader() { return *open.reader; }
};

// The two functions of one table, so that a loop can treat all tables alike. start has to run
// before the first read, since it places the stream.
struct StartRead {
  void (*start)(Reader&);
  void (*read)(Reader&);
};
StartRead ops(TableId table) {
  switch (table) {
    case kBlockTable: return {start_block_table, read_block_record};
    case kLayerTable: return {start_layer_table, read_layer_record};
    case kStyleTable: return {start_style_table, read_style_record};
    case kLinetypeTable: return {start_linetype_table, read_linetype_record};
    case kViewTable: return {start_view_table, read_view_record};
    case kVportTable: return {start_vport_table, read_vport_record};
    case kUcsTable: return {start_ucs_table, read_ucs_record};
    // Any other table id gives null pointers, which must not be called; the tests pass only the
    // seven ids above.
    default: return {nullptr, nullptr};
  }
}

// One decode case: the records of one table, how many of them to read, and
// what the current records must hold afterwards.
struct DecodeCase {
  const char* what;
  TableId table;
  std::vector<Bytes> records;
  // Runs after the last read and sees only the final state of the reader.
  std::function<void(const Reader&)> check;
  // Cases about leftovers or about the step to the next record set this to 2, with as many
  // records.
  int reads = 1;
  std::uint16_t record_size = 0;  // 0: the version's usual size
};

// Builds the cases anew for one version, as d and the encoded bytes depend on it. Some records are
// laid out byte by byte to fix absolute offsets; the others come from the record helpers and check
// that values arrive in the right fields.
std::vector<DecodeCase> decode_cases(std::int16_t v) {
  const std::size_t d = fields_at(v);
  std::vector<DecodeCase> cases;

  // Flags are at 0, the name at 1, the colour's two bytes at d and d + 1 and the linetype at d +
  // 2. For AC1006 that is 33, 34 and 35 in a record of 36 bytes; for AC1009 each offset is two
  // higher.
  Bytes raw_layer(d + 3, 0);
  raw_layer[1] = 'L';
  raw_layer[d] = 0x05;
  raw_layer[d + 2] = 0x02;
  cases.push_back({"layer colour and linetype at their offsets", kLayerTable, {raw_layer}, [](const Reader& r) {
                     EXPECT_STREQ(r.tables.layer.name, "L");
                     EXPECT_EQ(r.tables.layer.color, 5);
                     EXPECT_EQ(r.tables.layer.linetype_index, 2);
                     EXPECT_FALSE(r.tables.layer.purged);
                   }});

  Bytes off_layer(d + 3, 0);
  // Low byte first, F9 FF is 0xFFF9, which is -7 as a signed 16-bit number. The single byte 0xFF
  // is -1 only if it is sign-extended; unsigned it would be 255.
  off_layer[d] = 0xF9;
  off_layer[d + 1] = 0xFF;
  off_layer[d + 2] = 0xFF;
  cases.push_back({"negative colour and linetype index are signed", kLayerTable, {off_layer}, [](const Reader& r) {
                     EXPECT_EQ(r.tables.layer.color, -7);
                     EXPECT_EQ(r.tables.layer.linetype_index, -1);
                   }});

  LayerValues worded("W");
  worded.ac1009_word = 0x1234;
  worded.color = 3;
  cases.push_back({"ac1009 word behind the name", kLayerTable, {layer_record(v, worded)}, [v](const Reader& r) {
                     // Before AC1009 the reader never writes this field, so it keeps the 0 of a
                     // fresh reader. The colour check shows that the version also moved the fields
                     // behind the word.
                     EXPECT_EQ(r.tables.ac1009_word, v >= VER_AC1009 ? 0x1234 : 0);
                     EXPECT_EQ(r.tables.layer.color, 3);
                   }});

  Bytes block(d + 4, 0);
  std::memcpy(block.data() + 1, "B", 1);
  // The four bytes 10 00 00 FC form 0xFC000010. Masked with 0x03FFFFFF, 0x10 remains.
  block[d] = 0x10;
  block[d + 3] = 0xFC;
  cases.push_back({"block definition offset loses its top six bits", kBlockTable, {block}, [](const Reader& r) {
                     EXPECT_STREQ(r.tables.block.name, "B");
                     EXPECT_EQ(r.slots[0].block_definition, 0x10u);
                   }});

  // The flags byte 0x81 used from here on sets bit 7, the purged bit, together with bit 0. The
  // layer keeps the byte as stored, whereas the viewport record drops bit 7 after setting purged
  // from it, so 0x81 becomes 0x01.
  cases.push_back({"purged block", kBlockTable, {block_record(v, "P", 0, 0x81)},
                   [](const Reader& r) { EXPECT_TRUE(r.tables.block.purged); }});
  cases.push_back({"purged layer", kLayerTable, {layer_record(v, "P", 7, 0, 0x81)}, [](const Reader& r) {
                     EXPECT_TRUE(r.tables.layer.purged);
                     EXPECT_EQ(r.tables.layer.flags, 0x81);
                   }});
  cases.push_back({"purged style", kStyleTable, {style_record(v, "P", "", 0x81)},
                   [](const Reader& r) { EXPECT_TRUE(r.tables.style.purged); }});
  cases.push_back({"purged linetype", kLinetypeTable, {linetype_record(v, "P", "", 0x81)},
                   [](const Reader& r) { EXPECT_TRUE(r.tables.linetype.purged); }});
  cases.push_back({"purged ucs", kUcsTable, {ucs_record(v, UcsValues("P", 0x81))},
                   [](const Reader& r) { EXPECT_TRUE(r.tables.ucs.purged); }});
  cases.push_back({"purged viewport keeps its flags without bit 7", kVportTable,
                   {vport_record(v, VportValues("P", 0x81))}, [](const Reader& r) {
                     EXPECT_TRUE(r.tables.vport.purged);
                     EXPECT_EQ(r.tables.vport.flags, 0x01);
                   }});
  cases.push_back({"a view has no purged bit", kViewTable, {view_record(v, ViewValues("P", 0x81))},
                   [](const Reader& r) {
                     EXPECT_STREQ(r.tables.view.name, "P");
                     // The view decoder stores the byte unchanged, bit 7 included, and sets no
                     // purged field, so code that needs the bit has to test the flags.
                     EXPECT_EQ(r.tables.view.flags, 0x81);
                   }});

  StyleValues style("STANDARD");
  // The first three reals lie together at d, then comes the auxiliary byte at d + 24 and the
  // fourth real at the odd offset d + 25. All the values are exact in binary, so they can be
  // compared for equality.
  style.reals = {0.0, 1.0, 0.25, 2.5};
  style.aux_byte = 6;
  style.shape_name = "txt";
  style.second_name = "bigfont";
  cases.push_back({"style fields and second name", kStyleTable, {style_record(v, style)}, [](const Reader& r) {
                     const StyleRecord& s = r.tables.style;
                     EXPECT_STREQ(s.name, "STANDARD");
                     EXPECT_EQ(s.reals[1], 1.0);
                     EXPECT_EQ(s.reals[2], 0.25);
                     EXPECT_EQ(s.aux_byte, 6);
                     EXPECT_EQ(s.reals[3], 2.5);
                     EXPECT_STREQ(s.shape_name, "txt");
                     EXPECT_STREQ(s.second_name, "bigfont");
                   }});
  // The bytes of the previous case are already encoded, so changing style affects only the next
  // one. The record still carries bigfont; the reader has to leave the second name empty because
  // of the flag.
  style.flags = 0x01;
  cases.push_back({"style flags bit 0 drops the second name", kStyleTable, {style_record(v, style)},
                   [](const Reader& r) {
                     EXPECT_STREQ(r.tables.style.shape_name, "txt");
                     EXPECT_STREQ(r.tables.style.second_name, "");
                   }});
  StyleValues long_shape("S");
  // The field is full and has no terminating NUL. The reader's copy has 64 bytes, one of them for
  // the NUL, so the last q is lost, while the second name behind the field still starts at its own
  // offset.
  long_shape.shape_name = std::string(64, 'q');
  long_shape.second_name = "x";
  cases.push_back({"a 64-character shape name keeps 63", kStyleTable, {style_record(v, long_shape)},
                   [](const Reader& r) {
                     EXPECT_EQ(std::string(r.tables.style.shape_name), std::string(63, 'q'));
                     EXPECT_STREQ(r.tables.style.second_name, "x");
                   }});
  StyleValues long_second("S");
  long_second.second_name = std::string(200, 'n');
  cases.push_back({"second name runs at most to the record's end", kStyleTable, {style_record(v, long_second)},
                   [v](const Reader& r) {
                     const std::size_t start = fields_at(v) + 97;
                     // The second name has no length of its own and is bounded by the record. With
                     // a record size of 180 it starts at 130 in AC1006 and has 50 characters; in
                     // AC1009 it starts at 132 and has 48.
                     EXPECT_EQ(std::strlen(r.tables.style.second_name), 180 - start);
                   },
                   1, 180});

  LinetypeValues dashed("DASHED");
  dashed.description = "__ __ __";
  dashed.pattern_length = 0.75;
  dashed.elements = {0.5, -0.25, 0.125};
  cases.push_back({"linetype with three elements", kLinetypeTable, {linetype_record(v, dashed)},
                   [](const Reader& r) {
                     const LinetypeRecord& l = r.tables.linetype;
                     EXPECT_STREQ(l.name, "DASHED");
                     EXPECT_STREQ(l.description, "__ __ __");
                     // Not set above, so the A is a default of the record helper. It lies directly
                     // behind the 48 description bytes and shows whether their length is right.
                     EXPECT_EQ(l.aux_byte, 'A');
                     // The count byte is not set by the case either; the helper derives it from
                     // the three elements.
                     EXPECT_EQ(l.element_count, 3);
                     EXPECT_EQ(l.reals[0], 0.75);
                     EXPECT_EQ(l.elements[0], 0.5);
                     EXPECT_EQ(l.elements[1], -0.25);
                     EXPECT_EQ(l.elements[2], 0.125);
                   }});
  // The second record's elements are there in the file but its count says
  // none; the first record's values must stay.
  LinetypeValues first("A");
  first.elements = {1.0, 2.0, 3.0};
  // As signed bytes these are 0, -128 and -1. The loop over the elements runs zero times for each
  // of them, but the count itself is still stored as decoded.
  for (std::uint8_t count : {std::uint8_t{0}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
    LinetypeValues second("B");
    second.elements = {9.0, 9.0, 9.0};
    second.count_byte = count;
    cases.push_back({"linetype count 0 or negative reads no element", kLinetypeTable,
                     {linetype_record(v, first), linetype_record(v, second)},
                     [count](const Reader& r) {
                       EXPECT_STREQ(r.tables.linetype.name, "B");
                       EXPECT_EQ(r.tables.linetype.element_count, static_cast<std::int8_t>(count));
                       // The value 1.0 comes from record A. A 9.0 would mean that the count was
                       // ignored, and a 0.0 that the elements were cleared between reads.
                       EXPECT_EQ(r.tables.linetype.elements[0], 1.0);
                       EXPECT_EQ(r.tables.linetype.elements[2], 3.0);
                     },
                     2});
  }
  cases.push_back({"a 48-character description keeps 47", kLinetypeTable,
                   {linetype_record(v, "L", std::string(48, 'd'))},
                   [](const Reader& r) {
                     EXPECT_EQ(std::string(r.tables.linetype.description), std::string(47, 'd'));
                     EXPECT_EQ(r.tables.linetype.aux_byte, 'A');
                   }});
  LinetypeValues most("L");
  // 127 is the highest signed byte. The last element then ends at d + 58 + 127 * 8, which is 1107
  // in AC1006 and 1109 in AC1009, far behind what this linetype itself fills.
  most.count_byte = 127;
  cases.push_back({"a linetype count of 127 stays inside the record buffer", kLinetypeTable,
                   {linetype_record(v, most)},
                   [](const Reader& r) { EXPECT_EQ(r.tables.linetype.element_count, 127); }});

  ViewValues view("TOP");
  // reals 0 to 3 lie in front of the direction and 4 to 10 behind the auxiliary byte. Those start
  // at d + 58, with the byte at d + 56, so d + 57 is skipped; the word follows at d + 114. A
  // different value in each field shows any mix-up.
  view.reals = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  view.direction = {0.5, 0.25, 0.125};
  view.aux_byte = 3;
  view.aux_word = 0xBEEF;
  cases.push_back({"view fields", kViewTable, {view_record(v, view)}, [](const Reader& r) {
                     const ViewRecord& w = r.tables.view;
                     EXPECT_EQ(w.reals[0], 1.0);
                     EXPECT_EQ(w.reals[3], 4.0);
                     EXPECT_EQ(w.direction.x, 0.5);
                     EXPECT_EQ(w.direction.y, 0.25);
                     EXPECT_EQ(w.direction.z, 0.125);
                     EXPECT_EQ(w.aux_byte, 3);
                     EXPECT_EQ(w.reals[4], 5.0);
                     EXPECT_EQ(w.reals[10], 11.0);
                     EXPECT_EQ(w.aux_word, 0xBEEF);
                   }});

  VportValues vport("*ACTIVE");
  // The eight words split the reals: 0 to 17 lie in front of them and 18 to 24 behind. The check
  // therefore looks at both ends of each group, for instance 17.5 and 18.5 on the two sides of the
  // words.
  for (int k = 0; k < 25; ++k) vport.reals[k] = k + 0.5;
  for (int k = 0; k < 8; ++k) vport.words[k] = static_cast<std::uint16_t>(100 + k);
  cases.push_back({"viewport fields", kVportTable, {vport_record(v, vport)}, [](const Reader& r) {
                     const VportRecord& p = r.tables.vport;
                     EXPECT_STREQ(p.name, "*ACTIVE");
                     EXPECT_FALSE(p.purged);
                     EXPECT_EQ(p.reals[0], 0.5);
                     EXPECT_EQ(p.reals[17], 17.5);
                     EXPECT_EQ(p.words[0], 100);
                     EXPECT_EQ(p.words[7], 107);
                     EXPECT_EQ(p.reals[18], 18.5);
                     EXPECT_EQ(p.reals[24], 24.5);
                   }});
  UcsValues front("FRONT");
  front.reals = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  cases.push_back({"ucs fields", kUcsTable, {ucs_record(v, front)}, [](const Reader& r) {
                     EXPECT_STREQ(r.tables.ucs.name, "FRONT");
                     EXPECT_EQ(r.tables.ucs.reals[0], 1.0);
                     EXPECT_EQ(r.tables.ucs.reals[8], 9.0);
                   }});

  // The name fills its field to the last byte, so the reader has to add the NUL in a 33rd byte of
  // its own. The first real shows that the name did not run into the next field.
  UcsValues full_name(std::string(32, 'N'));
  full_name.reals[0] = 7.0;
  cases.push_back({"a name of 32 characters without NUL", kUcsTable, {ucs_record(v, full_name)}, [](const Reader& r) {
                     EXPECT_EQ(std::string(r.tables.ucs.name), std::string(32, 'N'));
                     EXPECT_EQ(r.tables.ucs.reals[0], 7.0);
                   }});

  // The stream must move on by the whole record, not by what the buffer
  // holds: the second record is read from 1300 bytes on.
  cases.push_back({"a record larger than the buffer", kLayerTable,
                   {layer_record(v, "FIRST", 1, 0), layer_record(v, "SECOND", 2, 0)},
                   [](const Reader& r) {
                     EXPECT_STREQ(r.tables.layer.name, "SECOND");
                     EXPECT_EQ(r.tables.layer.color, 2);
                   },
                   2, 1300});
  StyleValues huge_second("S");
  huge_second.second_name = std::string(1400, 'n');
  cases.push_back({"a second name cut by the buffer's end", kStyleTable, {style_record(v, huge_second)},
                   [v](const Reader& r) {
                     // Only the part of the 2000-byte record that fits the buffer is held, so the
                     // name ends at RecordBuffer::kSize and not at the record's end, although the
                     // file goes on with more n characters.
                     EXPECT_EQ(std::strlen(r.tables.style.second_name), RecordBuffer::kSize - (fields_at(v) + 97));
                   },
                   1, 2000});
  return cases;
}

// The parameter is the version index, which selects the record layout.
class TableDecode : public ::testing::TestWithParam<std::int16_t> {};

TEST_P(TableDecode, RecordsDecodeIntoTheCurrentRecords) {
  const std::int16_t v = GetParam();
  for (const DecodeCase& c : decode_cases(v)) {
    SCOPED_TRACE(c.what);
    DrawingBuilder drawing(v);
    if (c.record_size) drawing.set_record_size(c.table, c.record_size);
    for (const Bytes& record : c.records) drawing.add_record(c.table, record);
    // A new drawing and a new reader for each case, so leftovers can come only from the records of
    // the same case.
    BuiltDrawing built(drawing);
    Reader& r = built.reader();
    StartRead op = ops(c.table);
    op.start(r);
    for (int i = 0; i < c.reads; ++i) op.read(r);
    c.check(r);
  }
}

// These two versions cover both offsets, 33 and 35, and both have the long view record. The short
// view of AC1004 has a test of its own below.
INSTANTIATE_TEST_SUITE_P(Versions, TableDecode, ::testing::Values(VER_AC1006, VER_AC1009),
                         [](const ::testing::TestParamInfo<std::int16_t>& info) {
                           // GoogleTest needs a unique name for each parameter. A third version
                           // needs its own branch here, as it would otherwise be called AC1009 as
                           // well.
                           return info.param == VER_AC1006 ? std::string("AC1006") : std::string("AC1009");
                         });

TEST(TableReader, ViewsOfAc1004EndWithTheDirection) {
  // An AC1006 view first, then an AC1004 view whose record carries bytes
  // where AC1006 keeps its later fields: those fields stay as the AC1006
  // view left them, also across drawings.
  DrawingBuilder newer(VER_AC1006);
  ViewValues newer_view("NEW");
  newer_view.reals[4] = 44.0;
  newer_view.aux_byte = 4;
  newer_view.aux_word = 0x4444;
  newer.add_record(kViewTable, view_record(VER_AC1006, newer_view));
  DrawingBuilder older(VER_AC1004);
  // 149 is 33 bytes of prefix plus the 116 bytes of fields in the AC1006 layout. The later fields
  // thus reach the record buffer, and only the version test in the reader keeps them from being
  // decoded.
  older.set_record_size(kViewTable, 149);
  ViewValues older_view("OLD");
  older_view.reals[0] = 1.0;
  older_view.reals[4] = 99.0;
  older_view.direction = {0, 1, 0};
  older_view.aux_byte = 9;
  older_view.aux_word = 0x9999;
  // Written in the AC1006 layout: the AC1004 reader must not look behind
  // the direction.
  older.add_record(kViewTable, view_record(VER_AC1006, older_view));
  TempDir dir;
  const std::string newer_path = dir.write("NEW.DWG", newer);
  const std::string older_path = dir.write("OLD.DWG", older);
  OpenDrawing open = open_drawing(newer_path);
  // The same Reader serves both drawings; its current records outlive drawing_close, which is what
  // the last checks depend on.
  Reader& r = *open.reader;
  start_view_table(r);
  read_view_record(r);
  EXPECT_EQ(r.tables.view.reals[4], 44.0);
  drawing_close(r);

  ASSERT_EQ(drawing_open(r, older_path.c_str(), 16384, 8192, 4096), 1);
  ASSERT_EQ(identify_drawing(r), 1);
  start_view_table(r);
  read_view_record(r);
  EXPECT_STREQ(r.tables.view.name, "OLD");
  EXPECT_EQ(r.tables.view.reals[0], 1.0);
  EXPECT_EQ(r.tables.view.direction.y, 1.0);
  // The record of this drawing holds 99.0, 9 and 0x9999 in these places; the expected values are
  // those of the AC1006 view.
  EXPECT_EQ(r.tables.view.reals[4], 44.0);
  EXPECT_EQ(r.tables.view.aux_byte, 4);
  EXPECT_EQ(r.tables.view.aux_word, 0x4444);
  drawing_close(r);
}

TEST(TableReader, BlockReadsContinueTheTableAfterAWalkMovedAnyStream) {
  DrawingBuilder drawing(VER_AC1009);
  // Gives the block section 0x30 bytes, so the definition offsets 0x10 and 0x20 used below lie
  // inside it.
  drawing.add_block_entity(Bytes(0x30, 0));
  drawing.add_record(kBlockTable, block_record(VER_AC1009, "FIRST", 0x10));
  drawing.add_record(kBlockTable, block_record(VER_AC1009, "SECOND", 0x20));
  drawing.add_record(kBlockTable, block_record(VER_AC1009, "THIRD", 0));
  BuiltDrawing built(drawing);
  Reader& r = built.reader();
  DrawingSlot& slot = r.slot();

  start_block_table(r);
  EXPECT_EQ(slot.current_stream, &slot.main_stream);
  EXPECT_EQ(slot.block_table_pos, slot.block_table.table_start);
  read_block_record(r);
  EXPECT_STREQ(r.tables.block.name, "FIRST");
  // The position moves on by the whole record of 45 bytes, although only 39 are decoded: 35 of
  // prefix and 4 of definition offset.
  EXPECT_EQ(slot.block_table_pos, slot.block_table.table_start + 45);
  // Moves the very stream that just read the table. The next block read finds its way back only
  // through block_table_pos.
  start_block_walk(r);
  EXPECT_TRUE(slot.block_walk);
  EXPECT_EQ(r.stream().position(), slot.directory.block_start + 0x10);
  // The walk jumps about on another stream and leaves it current.
  slot.current_stream = &slot.block_stream;
  // An arbitrary place that has nothing to do with the table. The next read has to seek this
  // stream to the saved position first.
  slot.block_stream.seek(3);
  read_block_record(r);
  EXPECT_STREQ(r.tables.block.name, "SECOND");
  EXPECT_EQ(slot.block_definition, 0x20u);
  start_block_walk(r);
  // Starting a walk does not switch streams: it places whichever one is current, here
  // block_stream.
  EXPECT_EQ(slot.current_stream, &slot.block_stream);
  EXPECT_EQ(r.stream().position(), slot.directory.block_start + 0x20);
  // The same once more with the third stream, so each of the three has been current before a block
  // read.
  slot.current_stream = &slot.extra_stream;
  slot.extra_stream.seek(0);
  read_block_record(r);
  EXPECT_STREQ(r.tables.block.name, "THIRD");
}

TEST(TableReader, ReadsFollowEachOtherWithoutSeeking) {
  DrawingBuilder drawing(VER_AC1006);
  for (const char* name : {"A", "B", "C"}) drawing.add_record(kLayerTable, layer_record(VER_AC1006, name, 7, 0));
  BuiltDrawing built(drawing);
  Reader& r = built.reader();
  // Leaves another stream current on purpose, so the start function has to switch back to
  // main_stream.
  r.slot().current_stream = &r.slot().extra_stream;
  start_layer_table(r);
  EXPECT_EQ(r.slot().current_stream, &r.slot().main_stream);
  std::string names;
  for (int i = 0; i < 3; ++i) {
    read_layer_record(r);
    names += r.tables.layer.name;
  }
  // Each read leaves the stream at the next record. A read that went back to the table start would
  // give AAA.
  EXPECT_EQ(names, "ABC");
}

// Descriptors a damaged header may hold. However many records are read,
// every read stays inside the reader's buffers.
TEST(TableReader, DamagedDescriptorsStayInsideTheBuffers) {
  struct Damage {
    const char* what;
    std::uint16_t record_size;
    std::int32_t table_start;  // 0: where the records lie
  };
  const Damage damages[] = {
      {"record size 0", 0, 0},
      {"record size 65535", 65535, 0},
      {"start before the file", 41, -100},
      {"start far past the end", 41, 0x7FFFFFF0},
      {"huge size far past the end", 65535, 0x7FFFFFF0},
  };
  for (const Damage& dmg : damages) {
    SCOPED_TRACE(dmg.what);
    DrawingBuilder drawing(VER_AC1009);
    StyleValues wide("X");
    // Makes the record longer than the fixed fields of a style, so its second name has bytes to
    // read when the record size allows it.
    wide.second_name = std::string(150, 's');
    for (TableId t : {kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable, kUcsTable, kVportTable}) {
      // Every table gets the same style bytes, so the other decoders see counts and offsets that
      // were not meant for them.
      drawing.add_record(t, style_record(VER_AC1009, wide));
      drawing.set_record_size(t, dmg.record_size);
      // The read functions never look at the count, so nothing but the loop below limits the
      // number of reads.
      drawing.set_record_count(t, 0xFFFFFFFFu);
      if (dmg.table_start) drawing.set_table_start(t, dmg.table_start);
    }
    BuiltDrawing built(drawing);
    Reader& r = built.reader();
    for (TableId t : {kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable, kUcsTable, kVportTable}) {
      StartRead op = ops(t);
      op.start(r);
      // One record exists and 50 are read. With size 0 the stream never moves; with 65535 a read
      // fills the buffer, skips the rest and soon stands past the end of the file.
      for (int i = 0; i < 50; ++i) {
        op.read(r);
        // Sends the stream to whatever definition offset was decoded, so each following block read
        // must recover its position from the slot.
        if (t == kBlockTable) start_block_walk(r);
      }
    }
    EXPECT_LE(std::strlen(r.tables.style.second_name), RecordBuffer::kSize);
    // A name is at most 32 characters plus its NUL, whatever bytes the record held.
    EXPECT_LE(std::strlen(r.tables.layer.name), 32u);
  }
}

TEST(TableReader, AStartBeforeTheFileReadsNothing) {
  // The record buffer starts zeroed and the file has no bytes before its
  // start, so nothing is decoded from wherever the stream stood before.
  DrawingBuilder drawing(VER_AC1006);
  drawing.add_record(kLayerTable, layer_record(VER_AC1006, "REAL", 1, 0));
  drawing.set_table_start(kLayerTable, -37);
  BuiltDrawing built(drawing);
  Reader& r = built.reader();
  start_layer_table(r);
  read_layer_record(r);
  // REAL or colour 1 here would mean that the read had found the record through some position
  // other than the given start.
  EXPECT_STREQ(r.tables.layer.name, "");
  EXPECT_EQ(r.tables.layer.color, 0);
}

}  // namespace
}  // namespace karvel::detail
