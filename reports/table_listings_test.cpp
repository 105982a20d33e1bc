/*
 * Pins the exact text of the layer, linetype, shape, UCS, view and viewport listings. Small
 * helpers assemble the expected output from the same pieces in the same order (opening rule,
 * title, column heading, body, closing rule), so a test supplies little more than its body lines.
 * Most tests build a drawing in memory, add table records and compare the whole text of one report
 * letter. The limit test calls the listing functions directly, because it must also see which
 * record the reader decoded last. The corpus tests run the program on real drawings and search its
 * output for fragments.
 */
#include "reports/table_listings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tables/table_reader.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::testing {
namespace {

// The 75 characters of the two rules and the line breaks in front of them are part of every
// expected text; a rule brings its own leading newline, so body lines must not end with one.
const std::string kOpen = std::string("\n\n") + std::string(75, '=');
const std::string kRule = std::string("\n") + std::string(75, '-');
const char kLayerColumns[] = "\nLayer                             Status   Color  Linetype";
const char kLinetypeColumns[] = "\nLinetype                 Description";

// A text left-aligned in a column of `width`.
std::string col(const std::string& text, std::size_t width) {
  // The size test comes first because width - text.size() is unsigned and would wrap for a longer
  // text. Such a text stays uncut and pushes the rest of its line to the right.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A number right-aligned in a column of 3.
std::string col3(int number) {
  // Three is a minimum width: 7 becomes two blanks and the digit, while 32768 keeps all five
  // digits.
  std::string text = std::to_string(number);
  while (text.size() < 3) text.insert(text.begin(), ' ');
  return text;
}

std::string layer_line(const std::string& name, const char* status, int color, const std::string& linetype) {
  // The linetype is padded to 23 even when it is empty, so a layer without a linetype name still
  // ends in 23 blanks.
  return std::string("\n") + col(name, 33) + " " + col(status, 8) + " " + col3(color) + "    " + col(linetype, 23);
}

std::string layer_listing(const std::string& lines) {
  // With no lines the two rules follow each other directly, which is how an empty layer table
  // looks.
  return kOpen + "\n\nL A Y E R S : D.DWG\n" + kLayerColumns + kRule + lines + kRule;
}
std::string linetype_listing(const std::string& body) {
  return kOpen + "\n\nL I N E T Y P E S  : D.DWG\n" + kLinetypeColumns + kRule + body + kRule;
}
std::string plain_listing(const std::string& title, const std::string& body) {
  return kOpen + "\n\n" + title + "D.DWG\n" + kRule + body + kRule;
}
std::string vport_listing(const std::string& body) {
  // This title has one newline in front where the other listings have two, so plain_listing cannot
  // build it.
  return kOpen + "\nV I E W P O R T   : D.DWG\n" + kRule + body + kRule;
}
const char kLimitMessage[] =
    "\n\n**** Exceeded Limit of %d table entries ****\n********* Incomplete Dump Listing  *********";
// With a three-digit limit the message has 92 characters, which leaves room in the 128-byte
// buffer; a longer message text would need a larger one or snprintf cuts it.
std::string limit_message(int limit) {
  char text[128];
  std::snprintf(text, sizeof text, kLimitMessage, limit);
  return text;
}

const std::int16_t kVersions[] = {VER_AC1002, VER_AC1003, VER_AC1004, VER_AC1006, VER_AC1009};

// The linetype of a layer is an index into the linetype table in table order, with purged records
// counted: HIDDEN is index 2 although DASHED before it is purged.
TEST(LayerList, StatusColourAndLinetypeOfEveryKindOfLayer) {
  for (std::int16_t v : kVersions) {
    SCOPED_TRACE(v);
    DrawingBuilder d(v);
    d.add_record(kLinetypeTable, linetype_record(v, "CONTINUOUS", "Solid line"));
    d.add_record(kLinetypeTable, linetype_record(v, "DASHED", "__ __", kPurged));
    d.add_record(kLinetypeTable, linetype_record(v, "HIDDEN", "_ _ _"));
    // A negative colour means the layer is off. The listing prints its absolute value, so -7
    // appears as OFF and 7.
    d.add_record(kLayerTable, layer_record(v, "OFFLAYER", -7, 2));
    d.add_record(kLayerTable, layer_record(v, "0", 7, 0));
    // A purged layer prints a tab and the purged mark in place of status, colour and linetype, so
    // its colour 1 and linetype 0 must not show up.
    d.add_record(kLayerTable, layer_record(v, "GONE", 1, 0, kPurged | 0x01));
    d.add_record(kLayerTable, layer_record(v, "PURGEDLT", 3, 1));  // its linetype was purged
    d.add_record(kLayerTable, layer_record(v, "BEYOND", 1, 3));    // no linetype record 3
    d.add_record(kLayerTable, layer_record(v, "HUNDRED", 2, 100));
    d.add_record(kLayerTable, layer_record(v, "MINUS", 4, -1));
    // Index 100 and index -1 give the same text, so the number in brackets is the fixed limit and
    // not the index of the layer. Index 3 is inside the limit but has no record, and gives an
    // empty name instead.
    const std::string out_of_range = "    Out of range (100)";
    // The expected lines are in name order and not in the order of the calls above. The
    // out-of-range lines are spelled out because their text follows the colour without the padding
    // that layer_line adds.
    EXPECT_EQ(report_text(d, 'l'),
              layer_listing(layer_line("0", "ON", 7, "CONTINUOUS") + layer_line("BEYOND", "ON", 1, "") + "\n" +
                            col("GONE", 33) + "\t(purged)" + "\n" + col("HUNDRED", 33) + " " + col("ON", 8) +
                            "   2" + out_of_range + "\n" + col("MINUS", 33) + " " + col("ON", 8) + "   4" +
                            out_of_range + layer_line("OFFLAYER", "OFF", 7, "HIDDEN") +
                            layer_line("PURGEDLT", "ON", 3, "")));
  }
}

// Unlike the other five listings, this one has no text of its own for an empty table.
TEST(LayerList, AnEmptyTablePrintsTheHeaderOnly) {
  EXPECT_EQ(report_text(DrawingBuilder(VER_AC1009), 'l'), layer_listing(""));
}

TEST(LayerList, OnlyTheFirstHundredLinetypesHaveNames) {
  DrawingBuilder d(VER_AC1006);
  // The literal 3, like the 4 in the AC1009 tests, stands where other tests pass the version. It
  // selects the record layout and has to change together with the version given to the builder.
  for (int i = 0; i < 101; ++i) d.add_record(kLinetypeTable, linetype_record(3, std::string("LT") + std::to_string(i), ""));
  // Index 99 is the last one with a name. The record LT100 behind it must neither replace LT99 nor
  // add a limit message to the layer listing.
  d.add_record(kLayerTable, layer_record(3, "A", 1, 99));
  EXPECT_EQ(report_text(d, 'l'), layer_listing(layer_line("A", "ON", 1, "LT99")));
}

TEST(TableListings, EmptyTablesPrintTheirEmptyTexts) {
  for (std::int16_t v : kVersions) {
    SCOPED_TRACE(v);
    DrawingBuilder d(v);
    // Each of these texts ends with a newline and the rule begins with one, so a blank line stands
    // before the closing rule.
    EXPECT_EQ(report_text(d, 'y'), linetype_listing("\nNo Defined Linetypes\n"));
    EXPECT_EQ(report_text(d, 's'), plain_listing("S H A P E S : ", "\nNo Defined Shapes\n"));
    EXPECT_EQ(report_text(d, 'u'), plain_listing("U C S  : ", "\nNo UCS Defined\n"));
    EXPECT_EQ(report_text(d, 'v'), plain_listing("V I E W S : ", "\nNo Defined Views\n"));
    EXPECT_EQ(report_text(d, 'p'), vport_listing("\nNo Viewports used\n"));
  }
}

TEST(LinetypeList, NamesDescriptionsAndPurgedLinetypes) {
  DrawingBuilder d(VER_AC1009);
  d.add_record(kLinetypeTable, linetype_record(4, "DASHED", "__ __ __"));
  d.add_record(kLinetypeTable, linetype_record(4, "CONTINUOUS", "Solid line"));
  d.add_record(kLinetypeTable, linetype_record(4, "CENTER", "____ _ ____", kPurged));
  // A purged linetype prints its bare name and the mark, without padding and without its
  // description. CENTER still takes its place in the name order, although it was added last.
  EXPECT_EQ(report_text(d, 'y'), linetype_listing(std::string("\nCENTER (purged)\n") + col("CONTINUOUS", 25) + " Solid line\n" +
                                                  col("DASHED", 25) + " __ __ __"));
}

TEST(ShapeList, AStyleTableOfOneRecordListsNoShape) {
  DrawingBuilder one(VER_AC1006);
  one.add_record(kStyleTable, style_record(3, "STANDARD", "txt"));
  // The listing prints the shape name of a style record, here txt, yet a table with a single
  // record counts as having no shapes. From the second record on, the first one is listed too.
  EXPECT_EQ(report_text(one, 's'), plain_listing("S H A P E S : ", "\nNo Defined Shapes\n"));

  DrawingBuilder two(VER_AC1006);
  two.add_record(kStyleTable, style_record(3, "STANDARD", "txt"));
  two.add_record(kStyleTable, style_record(3, "SHAPES", "es", kPurged | 0x01));
  // The order follows the shape names, es before txt, and not the style names or the table.
  EXPECT_EQ(report_text(two, 's'), plain_listing("S H A P E S : ", "\nes (purged)\ntxt"));
}

TEST(UcsList, APurgedEntrySortsBehindTheSameName) {
  DrawingBuilder d(VER_AC1009);
  // The purged OLD is added first, so keeping table order among equal names would put it in front;
  // the expected text has it behind the live one. Equal names are both listed.
  d.add_record(kUcsTable, ucs_record(4, UcsValues("OLD", kPurged)));
  d.add_record(kUcsTable, ucs_record(4, UcsValues("OLD")));
  d.add_record(kUcsTable, ucs_record(4, UcsValues("FRONT")));
  EXPECT_EQ(report_text(d, 'u'), plain_listing("U C S  : ", "\nFRONT\nOLD\nOLD (purged)"));
}

TEST(ViewList, SortsByUnsignedBytesAndIgnoresThePurgedBit) {
  DrawingBuilder d(VER_AC1006);
  // The bytes behind the order are Z 0x5A, a 0x61 and 0x80. Compared as signed characters, 0x80
  // and 0xE9 would be negative and come first: \x80X would lead the list and A\xE9 would stand
  // before AB. A name that is the start of another one, such as A and AB, comes before it.
  for (const char* name : {"a", "\x80X", "ABC", "Z", "AB", "A\xE9", "A"})
    d.add_record(kViewTable, view_record(3, ViewValues(name)));
  // GONE is expected as a plain name, because the view decoder keeps the flags byte but derives no
  // purged state from it.
  d.add_record(kViewTable, view_record(3, ViewValues("GONE", kPurged)));
  EXPECT_EQ(report_text(d, 'v'), plain_listing("V I E W S : ", "\nA\nAB\nABC\nA\xE9\nGONE\nZ\na\n\x80X"));
}

TEST(VportList, TableOrderWithPositionsCountingPurgedRecords) {
  DrawingBuilder d(VER_AC1009);
  d.add_record(kVportTable, vport_record(4, VportValues("*ACTIVE")));
  d.add_record(kVportTable, vport_record(4, VportValues("OLD", kPurged)));
  d.add_record(kVportTable, vport_record(4, VportValues("*ACTIVE")));
  // The purged record uses up position 1 without showing it, so the next viewport is No. 2. Both
  // *ACTIVE records appear, since viewports are neither sorted nor merged by name.
  EXPECT_EQ(report_text(d, 'p'), vport_listing("\n\tNo. 0\t - *ACTIVE\n\tPURGED\t - OLD\n\tNo. 2\t - *ACTIVE"));
}

TEST(TableListings, RecordCountIsItsLowSixteenBitsTakenSigned) {
  struct Case {
    std::int16_t version;
    std::uint32_t count;
    std::string body;
  };
  // An empty description still leaves the blank that separates it from the name column, hence the
  // space at the end of each line.
  const std::string all = std::string("\n") + col("A", 25) + " \n" + col("B", 25) + " \n" + col("C", 25) + " ";
  // Worked values: 0x18000 keeps 0x8000, which is -32768, and 0xFFFF is -1, so both count as an
  // empty table. 0x10002 keeps 2 and lists A and B; 0x30003 keeps 3 and lists all.
  const Case cases[] = {
      {VER_AC1009, 0x18000, "\nNo Defined Linetypes\n"},
      {VER_AC1009, 0xFFFF, "\nNo Defined Linetypes\n"},
      {VER_AC1009, 0x10002, std::string("\n") + col("A", 25) + " \n" + col("B", 25) + " "},
      {VER_AC1003, 0x18000, "\nNo Defined Linetypes\n"},
      {VER_AC1003, 0x30003, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    DrawingBuilder d(c.version);
    // Three records are really in the file, so a shorter listing can only come from the count.
    for (const char* name : {"A", "B", "C"}) d.add_record(kLinetypeTable, linetype_record(c.version, name, ""));
    d.set_record_count(kLinetypeTable, c.count);
    EXPECT_EQ(report_text(d, 'y'), linetype_listing(c.body));
  }
}

TEST(TableListings, TheLongestLinesAreKeptWhole) {
  const std::string name32(32, 'N');
  DrawingBuilder d(VER_AC1009);
  d.add_record(kLinetypeTable, linetype_record(4, name32, std::string(47, 'd')));
  // The absolute value of -32768 is 32768, which does not fit a signed 16-bit number, so the
  // listing has to widen the colour before it drops the sign.
  d.add_record(kLayerTable, layer_record(4, name32, -32768, 0));
  d.add_record(kStyleTable, style_record(4, "STANDARD", "txt"));
  d.add_record(kStyleTable, style_record(4, "S", std::string(63, 's'), kPurged));
  EXPECT_EQ(report_text(d, 'y'), linetype_listing(std::string("\n") + name32 + " " + std::string(47, 'd')));
  // The 32-character name leaves one blank of its 33-wide column plus the separator. The linetype
  // name is longer than its 23-wide column and must not be cut.
  EXPECT_EQ(report_text(d, 'l'), layer_listing(std::string("\n") + name32 + "  OFF      32768    " + name32));
  EXPECT_EQ(report_text(d, 's'), plain_listing("S H A P E S : ", std::string("\n") + std::string(63, 's') + " (purged)\ntxt"));
}

// Runs a listing on the reader directly, so that the test can also look
// at what the table reader was left with.
std::string run_listing(Reader& reader, ReportFunction listing) {
  std::FILE* out = std::tmpfile();
  listing(reader, "D.DWG", ReportOutput{out, stderr});
  // The stream is written and then read, and C requires a flush or a repositioning between the
  // two; the rewind also takes the reading back to the first byte.
  std::fflush(out);
  std::rewind(out);
  std::string text;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0) text.append(chunk, n);
  // Closing a tmpfile stream also deletes the file, so nothing remains to be cleaned up.
  std::fclose(out);
  return text;
}

TEST(TableListings, BeyondTheLimitOneMoreRecordIsReadAndTheRestIsNot) {
  struct Case {
    const char* what;
    TableId table;
    int limit;
    ReportFunction listing;
    // Turns a name into a record that the listing will show under this name. For styles the name
    // therefore goes into the shape name, while the style name stays S.
    std::function<Bytes(const std::string&)> record;
    // Fetches the name from the table's current record, which holds whatever the reader decoded
    // last.
    std::function<std::string(const Reader&)> last_read;
  };
  // A const integer set from a constant can be used in the lambdas below without a capture.
  const std::int16_t v = VER_AC1009;
  const Case cases[] = {
      {"layers", kLayerTable, 200, print_layer_list, [](const std::string& n) { return layer_record(v, n, 1, 0); },
       [](const Reader& r) { return std::string(r.tables.layer.name); }},
      {"linetypes", kLinetypeTable, 100, print_linetype_list,
       [](const std::string& n) { return linetype_record(v, n, ""); },
       [](const Reader& r) { return std::string(r.tables.linetype.name); }},
      {"shapes", kStyleTable, 100, print_shape_list, [](const std::string& n) { return style_record(v, "S", n); },
       [](const Reader& r) { return std::string(r.tables.style.shape_name); }},
      {"ucs", kUcsTable, 20, print_ucs_list, [](const std::string& n) { return ucs_record(v, UcsValues(n)); },
       [](const Reader& r) { return std::string(r.tables.ucs.name); }},
      {"views", kViewTable, 20, print_view_list, [](const std::string& n) { return view_record(v, ViewValues(n)); },
       [](const Reader& r) { return std::string(r.tables.view.name); }},
  };
  // Zero padding makes byte order equal to number order: 7 gives E007, which sorts before E010.
  // The number may have at most three digits, or the unsigned 3 - digits.size() wraps; the largest
  // used is 204.
  auto name_of = [](int i) {
    std::string digits = std::to_string(i);
    return std::string("E") + std::string(3 - digits.size(), '0') + digits;
  };
  for (const Case& c : cases) {
    // With 0 extra records the table is exactly full and must not count as exceeded; with 5 the
    // limit is really passed.
    for (int extra : {0, 5}) {
      SCOPED_TRACE(std::string(c.what) + " +" + std::to_string(extra));
      // Written in falling order: the listed names must be the first ones
      // of the table, sorted, not the lowest of all.
      const int total = c.limit + extra;
      DrawingBuilder d(v);
      // Example with limit 20 and 5 extra: the file holds E024 down to E000. E024 to E005 are
      // listed, E004 is read to find out that the table goes on, and E003 to E000 are never read.
      for (int i = total - 1; i >= 0; --i) d.add_record(c.table, c.record(name_of(i)));
      TempDir dir;
      OpenDrawing open = open_drawing(dir.write("D.DWG", d));
      ASSERT_EQ(open.identified, 1);
      const std::string out = run_listing(*open.reader, c.listing);
      int lines = 0;
      // Only listed entries put an E right behind a newline; the headings and the limit message do
      // not, so the hits count the entries.
      for (std::size_t at = out.find("\nE"); at != std::string::npos; at = out.find("\nE", at + 1)) ++lines;
      EXPECT_EQ(lines, c.limit);
      EXPECT_NE(out.find(std::string("\n") + name_of(extra)), std::string::npos);
      if (extra) {
        EXPECT_EQ(out.find(std::string("\n") + name_of(extra - 1)), std::string::npos);
        // The last record read is the one after the listed ones.
        EXPECT_EQ(c.last_read(*open.reader), name_of(extra - 1));
      }
      const std::string tail = (extra ? limit_message(c.limit) : std::string()) + kRule;
      // The minimum keeps the start position from wrapping when the output is shorter than the
      // expected tail, so the test fails with a comparison and not with an exception.
      EXPECT_EQ(out.substr(out.size() - std::min(out.size(), tail.size())), tail);
      EXPECT_EQ(out.find("\nNo "), std::string::npos);
      drawing_close(*open.reader);
    }
  }
}

TEST(TableListings, DamagedDescriptorsPrintWhateverTheRecordsDecodeTo) {
  // Sizes, counts and starts a damaged header may hold: every listing runs
  // to its end within its limits.
  struct Damage {
    std::uint16_t size;
    std::uint32_t count;
    std::int32_t start;
  };
  // The low sixteen bits of 0xFFFF7FFF are 0x7FFF, a positive 32767, so that count runs into the
  // limits just like the plain 0x7FFF. 300 lies above the largest limit, 200. A start of 0 keeps
  // the position the builder gave the table.
  const Damage damages[] = {{0, 0x7FFF, 0}, {65535, 0x7FFF, 0}, {41, 0xFFFF7FFF, -5}, {41, 300, 0x7FFFFF00}};
  for (const Damage& dmg : damages) {
    SCOPED_TRACE(dmg.size);
    DrawingBuilder d(VER_AC1009);
    for (TableId t : {kBlockTable, kLayerTable, kStyleTable, kLinetypeTable, kViewTable, kUcsTable, kVportTable}) {
      // Each table gets a layer record whatever its own layout is, so the other decoders work on
      // bytes that were not written for them.
      d.add_record(t, layer_record(4, "X", 1, 0));
      d.set_record_size(t, dmg.size);
      d.set_record_count(t, dmg.count);
      if (dmg.start) d.set_table_start(t, dmg.start);
    }
    for (char letter : {'l', 'y', 's', 'u', 'v', 'p'}) {
      const std::string out = report_text(d, letter);
      // The closing rule is the last thing a listing prints, so finding it at the end shows that
      // the listing did not stop halfway.
      EXPECT_EQ(out.substr(out.size() - kRule.size()), kRule) << letter;
    }
  }
}

// The real drawings.

TEST(TableListingsCorpus, EveryListingOfEveryDrawingRuns) {
  KARVEL_REQUIRE_CORPUS();
  for (const std::string& file : corpus_files()) {
    // All six letters go into one run, so the output holds every listing of the drawing, one after
    // another.
    RunResult r = run_karvel_captured({"-lysuvp", corpus_dir() + "/" + file});
    EXPECT_EQ(r.status, 0) << file;
    for (const char* title : {"L A Y E R S", "L I N E T Y P E S", "S H A P E S", "U C S", "V I E W S",
                              "V I E W P O R T"})
      EXPECT_NE(r.out.find(title), std::string::npos) << file << " " << title;
    // Every drawing has layer 0 and the continuous linetype.
    EXPECT_NE(r.out.find(layer_line("0", "ON", 7, "CONTINUOUS")), std::string::npos) << file;
    // rfind with position 0 can match only at the start, which makes it a test for a prefix.
    if (file.rfind("AC1003", 0) == 0 || file.rfind("AC1004", 0) == 0) {
      // A rule on both sides of the text proves that the table body holds nothing else.
      EXPECT_NE(r.out.find(kRule + "\nNo UCS Defined\n" + kRule), std::string::npos) << file;
      EXPECT_NE(r.out.find(kRule + "\nNo Viewports used\n" + kRule), std::string::npos) << file;
    }
  }
}

TEST(TableListingsCorpus, LayerTablesListTheLayersTheyWereMadeWith) {
  KARVEL_REQUIRE_CORPUS();
  const std::string zero = layer_line("0", "ON", 7, "CONTINUOUS");
  const std::string one = layer_line("LAYER1", "ON", 7, "CONTINUOUS");
  const std::string two = layer_line("LAYER2", "ON", 7, "CONTINUOUS");
  for (const char* folder : {"table_layer_begin", "table_layer_item_size", "table_layer_items"}) {
    // Each folder holds the same three drawings, with one, two and three layers.
    const std::string base = corpus_dir() + "/AC1003/header/" + folder + "/";
    const std::pair<const char*, std::string> cases[] = {
        {"L1.DWG", zero}, {"L2.DWG", zero + one}, {"L3.DWG", zero + one + two}};
    for (const auto& [file, lines] : cases) {
      RunResult r = run_karvel_captured({"-l", base + file});
      // The searched text runs from the column heading to the closing rule, so a surplus, missing
      // or reordered layer makes the search fail.
      EXPECT_NE(r.out.find(kLayerColumns + kRule + lines + kRule), std::string::npos) << base + file;
    }
  }
}

}  // namespace
}  // namespace karvel::testing
