// The block list: sorted names, purged blocks, the walk of each block
// definition and the external references it finds.
#include "reports/block_list.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/entity_bytes.h"
#include "testing/table_bytes.h"
#include "testing/test_support.h"

namespace karvel::detail {
namespace {

using testing::Bytes;
using testing::DrawingBuilder;
using testing::EntityBytes;
using testing::kBlockTable;

// The whole listing with the given body between the rules.
std::string block_listing(const std::string& body) {
  // Entries print their line break before the text, so a body starts with a newline and the
  // listing ends without one.
  return "\n\n==========================================================================="
         "\n\nB L O C K S  : D.DWG\n"
         "\n---------------------------------------------------------------------------" +
         body + "\n---------------------------------------------------------------------------";
}

// Adds a block definition to the block section: a block begin (with the
// given path in AC1009 when not empty), a line and a block end. Returns
// its offset from the section's start.
std::uint32_t add_definition(DrawingBuilder& d, const std::string& path = "") {
  const std::int16_t v = d.version_index();
  // The offset is taken before anything is added, because a block record has to point at the block
  // begin itself.
  const std::uint32_t at = d.block_position();
  EntityBytes begin(v, 12);
  begin.xy(0, 0);
  // Option bit 0x0002 marks the path as present. Both are written for any version, which lets a
  // test give an AC1006 block begin a path that must not be read.
  if (!path.empty()) begin.options(0x0002).string(path);
  d.add_block_entity(begin);
  // The line makes the walk pass a record that neither names a path nor ends the block.
  d.add_block_entity(testing::line_record(v, {0, 0, 0}, {1, 1, 1}));
  d.add_block_entity(testing::block_end_record(v));
  return at;
}

TEST(BlockList, NoBlocks) {
  // The message takes the place of the names and brings its own line break, which leaves an empty
  // line before the closing rule.
  EXPECT_EQ(testing::report_text(DrawingBuilder(VER_AC1009), 'b'), block_listing("\nNo Defined Blocks\n"));
}

TEST(BlockList, NamesAreSortedByTheirBytes) {
  DrawingBuilder d(VER_AC1004);
  const std::uint32_t def = add_definition(d);
  // The order is that of the character codes: * is 0x2A, D 0x44, W 0x57, Z 0x5A and b 0x62, so
  // lower case comes after all capitals. The blocks can share one definition because only their
  // names matter here.
  for (const char* name : {"b", "DOOR", "*U0", "Z", "WINDOW"}) d.add_record(kBlockTable, testing::block_record(2, name, def));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\n*U0\nDOOR\nWINDOW\nZ\nb"));
}

TEST(BlockList, PurgedBlockIsMarkedAndNotWalked) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t plain = add_definition(d);
  const std::uint32_t with_path = add_definition(d, "OLD.DWG");
  // The purged record points at a definition with a path, so walking it would print an XREF line.
  // It is stored first yet listed last, since OLD is a prefix of OLD (purged).
  d.add_record(kBlockTable, testing::block_record(4, "OLD", with_path, testing::kPurged));
  d.add_record(kBlockTable, testing::block_record(4, "OLD", plain));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nOLD\nOLD (purged)"));
}

TEST(BlockList, ExternalReferencesPrintBeforeTheNames) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t parts = add_definition(d, "PARTS.DWG");
  const std::uint32_t local = add_definition(d);
  const std::uint32_t bolts = add_definition(d, "C:\\LIB\\BOLTS.DWG");
  d.add_record(kBlockTable, testing::block_record(4, "PARTS", parts));
  d.add_record(kBlockTable, testing::block_record(4, "LOCAL", local));
  d.add_record(kBlockTable, testing::block_record(4, "BOLTS", bolts));
  // References are printed while the table is being read, names only after sorting. PARTS
  // therefore leads among the references, in table order, and comes last among the names.
  EXPECT_EQ(testing::report_text(d, 'b'),
            block_listing("\nXREF : PARTS.DWG\nXREF : C:\\LIB\\BOLTS.DWG\nBOLTS\nLOCAL\nPARTS"));
}

TEST(BlockList, AC1006BlockBeginsCarryNoPath) {
  DrawingBuilder d(VER_AC1006);
  // The record is built with the option bit and the path string, but decoding an AC1006 block
  // begin must leave the path empty.
  const std::uint32_t def = add_definition(d, "PARTS.DWG");
  d.add_record(kBlockTable, testing::block_record(3, "PARTS", def));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nPARTS"));
}

TEST(BlockList, PathIsTakenFromTheBodyBehindExtendedData) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t def = d.block_position();
  // The walk reads all extended data items before it decodes the body. If it did not, decoding
  // would start in the wrong place; and the string among the items must not pass for the path.
  d.add_block_entity(EntityBytes(4, 12)
                         .xdata(testing::xdata_string("NOT.DWG"))
                         .xdata(testing::xdata_word(70, 1))
                         .options(0x0002)
                         .xy(0, 0)
                         .string("PARTS.DWG"));
  d.add_block_entity(testing::block_end_record(4));
  d.add_record(kBlockTable, testing::block_record(4, "PARTS", def));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nXREF : PARTS.DWG\nPARTS"));
}

TEST(BlockList, DeletedBlockBeginStillNamesItsPath) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t def = d.block_position();
  // The walk looks at the record's type and path, not at whether it is deleted. That differs from
  // a purged table record, whose definition is not walked at all.
  d.add_block_entity(EntityBytes(4, 12).deleted().options(0x0002).xy(0, 0).string("GONE.DWG"));
  d.add_block_entity(testing::block_end_record(4));
  d.add_record(kBlockTable, testing::block_record(4, "GONE", def));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nXREF : GONE.DWG\nGONE"));
}

TEST(BlockList, TwoHundredAndOneBlocks) {
  DrawingBuilder d(VER_AC1006);
  const std::uint32_t def = add_definition(d);
  // Stored from B200 down to B000: the first 200 are collected, B000 is
  // read and dropped.
  std::string names;
  // Used for both forms below; the longer, a line break with B200 and the terminator, takes 6
  // bytes.
  char name[8];
  // The descending order tells a cut made while reading from one made after sorting: the former
  // loses B000, the latter would lose B200.
  for (int i = 200; i >= 0; --i) {
    std::snprintf(name, sizeof name, "B%03d", i);
    d.add_record(kBlockTable, testing::block_record(3, name, def));
  }
  for (int i = 1; i <= 200; ++i) {
    std::snprintf(name, sizeof name, "\nB%03d", i);
    names += name;
  }
  // The limit adds its two warning lines after the names that were kept.
  EXPECT_EQ(testing::report_text(d, 'b'),
            block_listing(names + "\n\n**** Exceeded Limit of 200 table entries ****"
                                  "\n********* Incomplete Dump Listing  *********"));
}

TEST(BlockList, DefinitionThatNeverEndsIsWalkedForAtMost1023Records) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t def = d.block_position();
  // Block begins only, each naming a path: every one decoded prints a line.
  for (int i = 0; i < 1100; ++i) d.add_block_entity(EntityBytes(4, 12).options(0x0002).xy(0, 0).string("P"));
  d.add_record(kBlockTable, testing::block_record(4, "ENDLESS", def));
  std::string xrefs;
  for (int i = 0; i < 1023; ++i) xrefs += "\nXREF : P";
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing(xrefs + "\nENDLESS"));
}

TEST(BlockList, WalkEndsAtTheEndMarkerAndTheListingGoesOn) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t cut = d.block_position();
  d.add_block_entity(EntityBytes(4, 12).xy(0, 0));
  // The marker makes next_entity report that nothing is left, which ends the walk without a block
  // end. The block begin behind it must not be reached.
  d.add_block_entity(testing::end_marker());
  d.add_block_entity(EntityBytes(4, 12).options(0x0002).xy(0, 0).string("NEVER.DWG"));
  const std::uint32_t after = add_definition(d, "AFTER.DWG");
  d.add_record(kBlockTable, testing::block_record(4, "A", cut));
  d.add_record(kBlockTable, testing::block_record(4, "B", after));
  // Block B starts from its own offset, so the early end of A's walk does not carry over to it.
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nXREF : AFTER.DWG\nA\nB"));
}

TEST(BlockList, JumpCycleInADefinitionEndsItsWalk) {
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t looping = d.block_position();
  d.add_block_entity(EntityBytes(4, 12).xy(0, 0));
  d.add_block_entity(testing::jump_to_extra(0));
  // The jump in the extra section leads back to itself. The walk's record limit counts only
  // records that next_entity has returned, so it cannot break such a loop; next_entity has to give
  // up by itself.
  d.add_extra_entity(testing::jump_to_extra(0));
  const std::uint32_t after = add_definition(d, "AFTER.DWG");
  d.add_record(kBlockTable, testing::block_record(4, "LOOP", looping));
  d.add_record(kBlockTable, testing::block_record(4, "NEXT", after));
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing("\nXREF : AFTER.DWG\nLOOP\nNEXT"));
}

TEST(BlockList, EveryWalkCountsItsBytesAfresh) {
  // 150 blocks share one large definition: together their walks frame far
  // more bytes than the file holds, and each is still walked whole.
  DrawingBuilder d(VER_AC1009);
  const std::uint32_t def = d.block_position();
  // Option bits 0x0002 and 0x0004 together announce two strings, the path and a second one. Its
  // 1000 characters only serve to make the record large.
  d.add_block_entity(EntityBytes(4, 12).options(0x0006).xy(0, 0).string("BIG.DWG").string(std::string(1000, 'x')));
  d.add_block_entity(testing::block_end_record(4));
  std::string body;
  for (int i = 0; i < 150; ++i) {
    d.add_record(kBlockTable, testing::block_record(4, "BIG", def));
    body += "\nXREF : BIG.DWG";
  }
  for (int i = 0; i < 150; ++i) body += "\nBIG";
  // Confirms the premise: 150 walks of over 1000 bytes each pass more than 150000 bytes, while the
  // file is smaller. A byte count carried from one walk to the next would cut off the later ones.
  ASSERT_LT(d.build().size(), 150u * 1000u);
  EXPECT_EQ(testing::report_text(d, 'b'), block_listing(body));
}

// --------------------------------------------------------- real drawings

TEST(BlockListCorpus, InsertAndDimensionDrawingsListTheirBlocks) {
  KARVEL_REQUIRE_CORPUS();
  // Here names is the whole body between the rules, so the blank drawing gives the message
  // instead. Since the complete output is compared, an unexpected XREF line would fail the test
  // too.
  const struct {
    const char* file;
    const char* names;
  } kDrawings[] = {
      {"AC1006/entity/insert/INSERT1.DWG", "\nBLOCK"},   {"AC1006/entity/insert/INSERT2.DWG", "\nBLOCK"},
      {"AC1009/entity/insert/INSERT1.DWG", "\nBLOCK1"},  {"AC1009/entity/insert/INSERT2.DWG", "\nBLOCK1"},
      {"AC1009/entity/dim/aligned/DIM1.DWG", "\n*D"},    {"AC1009/entity/dim/aligned/DIM2.DWG", "\n*D"},
      {"AC1009/blank/BLANK.DWG", "\nNo Defined Blocks\n"},
  };
  for (const auto& drawing : kDrawings) {
    const std::string path = testing::corpus_dir() + "/" + drawing.file;
    // Runs the program's command line with its option letter, so the choice of report and the
    // printed name are covered as well.
    const testing::RunResult r = testing::run_karvel_captured({"-b", path});
    // The heading shows the full path as given, with the letters a to z turned into capitals, so
    // the expected text is built the same way.
    std::string name = path;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(r.out,
              "\n\n==========================================================================="
              "\n\nB L O C K S  : " + name + "\n"
              "\n---------------------------------------------------------------------------" +
                  std::string(drawing.names) +
                  "\n---------------------------------------------------------------------------")
        << drawing.file;
  }
}

}  // namespace
}  // namespace karvel::detail
